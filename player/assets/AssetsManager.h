#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/data/Map.h"
#include "foundation/loaders/ImageLoader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OpusAudioClip;

namespace Engine {
class AudioClip;
class Texture;
class WebRequest;
} // namespace Engine

namespace BookPlayer {

class AssetBundle;
class Player;
class Project;
class Scene;

// The book's assets by key (a file name without its extension): it reads the project file, indexes the folder's
// files and bundles, and keeps every loaded texture, clip, byte block and data tree counted per key. Requesters
// declare what their scope (the id of their scene, or the project's) needs with Register; scopes are loaded and
// released as the player loads the book and switches scenes, and every registered callback hears of each delivery
// and, when the asset is freed, of a null one. Main thread only.
class AssetsManager : public Engine::Behaviour {
public:
    enum class Type { Unknown = 0, Binary, Image, ExternalImage, ExternalAudio, Audio, Bundle, LZFCompressedData };
    // Where a resource's file stands. A batch starts the load of an idle one, waits for one that is loading and
    // skips the others; a release that frees it makes it idle again.
    enum class State {
        Idle,
        Loading,
        // It holds its asset (a bundle: its archive).
        Loaded,
        // It holds nothing after its load: the file did not decode or did not fit, or its download stalled.
        GivenUp,
    };
    struct AssetType {
        std::string_view extension;
        Type type;
    };
    using Bytes = std::vector<std::uint8_t>;
    // Asked with a key and its tag; false keeps a key out of a load, or keeps it loaded through a release.
    using Filter = std::function<bool(std::string_view key, const std::optional<std::string>& tag)>;
    using Completion = std::function<void()>;

    // Seconds without progress after which a request counts as stalled.
    static constexpr float TIMEOUT = 10.0f;
    // Requests in flight at once.
    static constexpr int MAX_REQUESTS = 5;
    // Restarts of a failing request before it is given up.
    static constexpr int MAX_RETRIES = 4;
    static constexpr std::string_view BUNDLE_MEMBER_PREFIX = "assets/files/";
    // The largest file of a book that is read into memory, a bundle included (it is held whole): what a packed
    // project may unpack to, far above any real picture, sound or bundle.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{256} << 20;
    // A book's decoded pictures may take this share of the device's memory: a quarter, 512 MB on a tablet of
    // 2 GB, which holds that beside the system and the app itself. A device that does not say counts as 2 GB.
    static constexpr int PICTURE_MEMORY_SHARE = 4;
    static constexpr int ASSUMED_DEVICE_MB = 2048;

    struct Resource;
    struct Bundle {
        std::string key;
        std::shared_ptr<Resource> resource;
    };
    class BaseCallback;

    struct Resource {
        Type type = Type::Unknown;
        std::shared_ptr<Bundle> bundle;
        // The WebP picture's entry of the image loader, and the Opus sound's decoder.
        std::shared_ptr<ImageLoader::Texture> textureLoader;
        std::shared_ptr<OpusAudioClip> opusLoader;
        std::string key;
        std::optional<std::string> tag;
        std::string filename;
        int referenceCount = 0;
        // The asset: a texture or a clip.
        std::shared_ptr<Engine::Texture> texture;
        std::shared_ptr<Engine::AudioClip> clip;
        std::shared_ptr<Bytes> data;
        DataTree::MapPtr objectData;
        std::shared_ptr<AssetBundle> assetBundle;
        std::vector<std::shared_ptr<BaseCallback>> callbacks;
        std::shared_ptr<Engine::WebRequest> www;
        State state = State::Idle;
        std::string path;
        int triesCount = 0;
        float timeout = 0.0f;
        float previousProgress = -1.0f;
        // Acquisitions asked for while the file loads, counted when it arrives.
        int pendingAcquisitions = 0;
        // What the texture counts against the pictures' budget.
        std::size_t textureBytes = 0;

        [[nodiscard]] bool Empty() const { return !texture && !clip && !data && !objectData; }
        [[nodiscard]] bool Holds() const { return !Empty() || assetBundle; }
    };

    // What Register hands back: one registration of a requester's scope for a key.
    class BaseCallback {
    public:
        BaseCallback(int scope, const std::shared_ptr<Resource>& resource) : scope(scope), resource(resource) {}
        BaseCallback(const BaseCallback&) = delete;
        BaseCallback& operator=(const BaseCallback&) = delete;
        virtual ~BaseCallback() = default;

        int scope;
        std::weak_ptr<Resource> resource;
        bool registered = true;

        virtual void Invoke() = 0;
    };

    // Delivers the asset when it is a T (a texture or a clip), the bytes for T = Bytes, the data tree for T =
    // DataTree::Map, and null once the resource holds nothing.
    template <typename T>
    class Callback final : public BaseCallback {
    public:
        using Action = std::function<void(const std::shared_ptr<T>&)>;
        Callback(int scope, const std::shared_ptr<Resource>& resource, Action action)
            : BaseCallback(scope, resource), callback(std::move(action)) {}

        Action callback;

        void Invoke() override;
    };

    Engine::Handle<Player> player;
    std::string path;
    DataTree::MapPtr data;
    // Added beside the manager when it wakes.
    Engine::Handle<ImageLoader> imageLoader;

    [[nodiscard]] bool Loading() const { return readingProject_ || runningBatches_ > 0; }
    // Bytes the book's decoded pictures may take on this device, and what they take now.
    [[nodiscard]] static std::size_t PictureBudget();
    [[nodiscard]] std::size_t PictureBytes() const { return pictureBytes_; }
    // A picture has been refused since the book began to load, because it did not fit the budget.
    [[nodiscard]] bool OverBudget() const { return overBudget_; }

    // Reads "out.datalzf", else "out.data", from the folder (a local path or a location), and calls exactly one of
    // the two: the project map, or the failure when no map could be read.
    void Initialize(std::string folder, std::function<void(DataTree::MapPtr)> onData, Completion onError);

    // Declares that the requester's scope needs the key; loads nothing. Null for an empty key, a key that names no
    // file, or a requester that belongs to no scene.
    template <typename T>
    std::shared_ptr<BaseCallback> Register(const Engine::Behaviour& requester, std::string_view key,
                                           typename Callback<T>::Action action);
    // The same with a value handed to the action beside the asset.
    template <typename T, typename U>
    std::shared_ptr<BaseCallback> Register(const Engine::Behaviour& requester, std::string_view key,
                                           std::function<void(const std::shared_ptr<T>&, U)> action, U value) {
        return Register<T>(requester, key, [action = std::move(action), value](const std::shared_ptr<T>& asset) {
            action(asset, value);
        });
    }
    // Releases the handle's resource once and forgets the registration; a second call does nothing.
    void UnRegister(const std::shared_ptr<BaseCallback>& handle);
    // Every registration the requester made.
    void UnRegister(const Engine::Behaviour& requester);

    // A local path (from "/" or a drive letter) as a file location; a web address as it is.
    [[nodiscard]] static std::string Location(const std::string& file);
    [[nodiscard]] static bool IsLocalPath(std::string_view file);
    // The path of a file of the book: in a local folder with its links followed, else joined to the folder's
    // location. None, with a warning, when a link takes it out of a local folder.
    [[nodiscard]] std::optional<std::string> FilePath(std::string_view filename) const;

    void SetResourceTag(std::string_view key, std::string tag);
    [[nodiscard]] bool HasResource(std::string_view key);
    [[nodiscard]] bool HasFileName(std::string_view name) const;
    [[nodiscard]] std::string GetAssetPath(std::string_view key) const;

    void Load(const Project& project, Completion onComplete);
    void Unload(const Project& project, const Completion& onComplete);
    void Load(const Scene* scene, Completion onComplete, const Filter& loadFilter = {},
              const Filter& unloadFilter = {});
    void Unload(const Scene* scene, Completion onComplete, const Filter& loadFilter = {},
                const Filter& unloadFilter = {});
    // Acquires what the new scene needs before the old one lets go, so that shared assets are never freed and
    // fetched again; then the completion.
    void SwitchScene(const Scene* oldScene, const Scene* newScene, Completion onComplete, const Filter& loadFilter,
                     const Filter& unloadFilter);
    void Load(const std::set<std::string, std::less<>>& keys, Completion onComplete);
    void Unload(const std::set<std::string, std::less<>>& keys);

    // Assets are shared: each is freed when its last holder lets go, so there is nothing left to sweep here; the
    // call marks where the book is done with a set of assets.
    void MemoryCleanup();
    // Stops every load, frees every held resource, forgets the book.
    void UnloadAll();

    // The resource record of a key, made on first use; none for a key that names no file.
    [[nodiscard]] std::shared_ptr<Resource> FindResource(std::string_view key);
    [[nodiscard]] std::size_t DeferredCount() const { return deferredResourcesToUnload_.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Batch;
    // How a load ended.
    enum class Ending {
        // The file came and was decoded: loaded when that gave an asset, else given up; its callbacks hear either.
        Arrived,
        // It could not be read: idle again, so that a later batch tries afresh. Nobody is told.
        Failed,
        // Its download stalled past every retry: given up, and nobody is told.
        Stalled,
    };

    static const std::array<AssetType, 9>& AssetTypes();
    [[nodiscard]] static int GetScope(const Engine::Behaviour& requester);

    std::shared_ptr<BaseCallback> Remember(const Engine::Behaviour& requester, int scope,
                                           const std::shared_ptr<Resource>& resource,
                                           std::shared_ptr<BaseCallback> callback);
    Engine::Routine ReadProject(std::function<void(DataTree::MapPtr)> onData, Completion onError);
    void IndexProject();
    void FinishReading(std::optional<Bytes> bytes);
    // The part of the project file read so far, on the HUD's loading bar.
    void ShowReadProgress(const Engine::WebRequest& request) const;

    void StartBatch(const std::vector<std::string>& keys, const Filter& loadFilter, Completion onComplete);
    void Acquire(const std::shared_ptr<Resource>& resource, Batch& batch);
    Engine::Routine RunBatch(std::shared_ptr<Batch> batch);
    void FinishBatch(Batch& batch);
    void StartRequests();
    void Send(Resource& resource);
    // False when the picture cannot be asked for.
    bool StartPicture(Resource& resource, const std::string& file);
    void StartSound(Resource& resource, const std::string& file);
    void AdvancePicture(Resource& resource);
    void Advance(Resource& resource);
    void Failed(Resource& resource);
    void LoadMember(Resource& member);
    // The one step from a file's bytes to what its type holds, for files of the folder, downloads and bundle
    // members alike. What does not decode is logged and leaves the resource empty.
    void Decode(Resource& resource, Bytes bytes);
    // Takes a decoded picture (none when it did not decode), kept on the GPU only and counted against the budget.
    void TakePicture(Resource& resource, std::shared_ptr<Engine::Texture> texture, std::string_view why = {});
    static void WarnUndecoded(const Resource& resource, std::string_view why);
    // Where every load ends: the new state, the acquisitions that waited for it, the callbacks.
    void Settle(Resource& resource, Ending ending);

    // Counts a texture that just arrived against the budget; one that does not fit is dropped with a warning and
    // false.
    bool Admit(Resource& resource);
    void Forget(Resource& resource);

    void Release(const std::shared_ptr<Resource>& resource);
    void Free(Resource& resource);
    // Drops what the record holds, makes it idle and tells its callbacks.
    void Clear(Resource& resource);
    void RunDeferredReleases();
    static void InvokeAll(const Resource& resource);

    [[nodiscard]] std::vector<std::string> ScopeKeys(int scope) const;
    void LoadAddons(const Scene& scene);
    void RemoveAddons();

    std::unordered_set<std::string> files_;
    std::unordered_map<std::string, std::shared_ptr<Bundle>> bundleResources_;
    std::optional<std::vector<std::shared_ptr<Bundle>>> bundles_;
    std::map<int, std::map<std::string, int, std::less<>>> scopeDependencies_;
    std::unordered_map<std::string, std::shared_ptr<Resource>> resources_;
    struct Dependencies {
        Engine::Handle<Engine::Behaviour> requester;
        std::vector<std::shared_ptr<BaseCallback>> callbacks;
    };
    std::unordered_map<const void*, Dependencies> componentDependencies_;
    std::vector<std::shared_ptr<Resource>> deferredResourcesToUnload_;
    // Records whose requests the frame's pass drives.
    std::vector<std::shared_ptr<Resource>> requesting_;
    bool readingProject_ = false;
    std::size_t pictureBytes_ = 0;
    bool overBudget_ = false;
    int runningBatches_ = 0;
};

template <typename T>
void AssetsManager::Callback<T>::Invoke() {
    const auto held = resource.lock();
    if (!held || !callback) return;
    if (held->Empty()) {
        callback(nullptr);
    } else if constexpr (std::is_base_of_v<Engine::Texture, T>) {
        if (auto texture = std::dynamic_pointer_cast<T>(held->texture)) callback(texture);
    } else if constexpr (std::is_same_v<T, Engine::AudioClip>) {
        if (held->clip) callback(held->clip);
    } else if constexpr (std::is_same_v<T, Bytes>) {
        // Null when the file was read as something else than bytes (such as a data tree).
        callback(held->data);
    } else if constexpr (std::is_same_v<T, DataTree::Map>) {
        callback(held->objectData);
    }
}

template <typename T>
std::shared_ptr<AssetsManager::BaseCallback>
AssetsManager::Register(const Engine::Behaviour& requester, std::string_view key, typename Callback<T>::Action action) {
    const int scope = GetScope(requester);
    if (key.empty() || scope < 0) return nullptr;
    const std::shared_ptr<Resource> resource = FindResource(key);
    if (!resource) return nullptr;
    return Remember(requester, scope, resource, std::make_shared<Callback<T>>(scope, resource, std::move(action)));
}

} // namespace BookPlayer
