/*
 * Finds, fetches, decodes and frees the files of a book. Initialize reads the project map and
 * indexes its file names; a key is then resolved to a resource record, and callbacks are
 * remembered for it under a scope, the id of a scene or of the project. Loading a scope makes a
 * batch of its keys, whose requests Update advances each frame until every file is settled and the
 * batch completes. Reference counts decide when Release frees an asset, and a release that would
 * free one during a load is put off.
 */
#include "player/assets/AssetsManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/data/codecs/LZF.h"
#include "foundation/loaders/OpusAudioClip.h"
#include "player/Player.h"
#include "player/assets/AssetBundle.h"
#include "player/audio/AudioManager.h"
#include "player/components/BaseComponent.h"
#include "player/hud/HUD.h"
#include "player/model/BaseAddon.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <cstddef>

namespace BookPlayer {
namespace {

using DataTree::MapPtr;

// The packed project has the same name with the suffix added directly, so it is out.datalzf.
// ReadProject drops the leading slash, because FilePath puts in its own.
constexpr std::string_view PROJECT_FILE = "/out.data";
constexpr std::string_view COMPRESSED_SUFFIX = "lzf";
constexpr std::string_view BUNDLE_SUFFIX = ".bundle";
constexpr std::string_view ADDON_SUFFIX = "-addon";

// The order of the table decides between files of one key: an earlier extension wins.
constexpr std::array<AssetsManager::AssetType, 9> MOBILE_TYPES{{
    {".mp3", AssetsManager::Type::Audio},
    {".wav", AssetsManager::Type::Audio},
    {".ogg", AssetsManager::Type::Audio},
    {".png", AssetsManager::Type::Image},
    {".jpg", AssetsManager::Type::Image},
    {".webp", AssetsManager::Type::ExternalImage},
    {".opus", AssetsManager::Type::ExternalAudio},
    {".bor", AssetsManager::Type::Binary},
    {".borlzf", AssetsManager::Type::LZFCompressedData},
}};

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

const std::array<AssetsManager::AssetType, 9>& AssetsManager::AssetTypes() {
    // Every platform the app runs on reads the mobile table.
    return MOBILE_TYPES;
}

// A leading slash or a drive letter, as in C:/books, marks a local path; anything else, such as an
// address that starts with a scheme, is left for the network as it is.
bool AssetsManager::IsLocalPath(std::string_view file) {
    return !file.empty() && (file[0] == '/' || (file.size() > 1 && file[1] == ':'));
}

std::string AssetsManager::Location(const std::string& file) {
    return IsLocalPath(file) ? Engine::WebRequest::FileUrl(file) : file;
}

std::optional<std::string> AssetsManager::FilePath(std::string_view filename) const {
    // A book that is not on the device has no folder to resolve against, so the name is simply
    // joined to it.
    if (!IsLocalPath(path)) return path + "/" + std::string(filename);
    // A link inside the book may point anywhere on the device: what it leads to must be inside the folder too.
    const auto inside = Engine::ResolveInside(path, filename);
    if (!inside) {
        Engine::Log::Warning("Ignoring the file '{}' of {}: it leads out of the book folder", filename, path);
        return std::nullopt;
    }
    // A pipe or a device would hold the read open for ever; only plain files (or none at all) are read.
    std::error_code error;
    // The status follows links, so it describes what would really be read. A file that does not
    // exist passes, and its read then fails in the ordinary way.
    const auto status = std::filesystem::status(*inside, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Engine::Log::Warning("Ignoring the file '{}' of {}: it is not a plain file", filename, path);
        return std::nullopt;
    }
    return inside->string();
}

// A scene or the project answers with its own id, and other objects and components with that of
// the scene they belong to. The result is -1 when there is no such owner.
int AssetsManager::GetScope(const Engine::Behaviour& requester) {
    if (const auto* object = dynamic_cast<const BaseBehaviour*>(&requester)) {
        if (const Scene* asScene = object->AsScene()) return asScene->id;
        if (const Project* asProject = object->AsProject()) return asProject->id;
        const Scene* owner = object->scene.Get();
        return owner ? owner->id : -1;
    }
    if (const auto* component = dynamic_cast<const Components::BaseComponent*>(&requester)) {
        const Node* node = component->node.Get();
        const Scene* owner = node ? node->scene.Get() : nullptr;
        return owner ? owner->id : -1;
    }
    return -1;
}

void AssetsManager::Initialize(std::string folder, std::function<void(MapPtr)> onData, Completion onError) {
    // Ends a project read that is still running, so its callbacks do not arrive for the new
    // folder. The data is cleared as well, since ReadProject judges success by whether it is set
    // afterwards.
    StopAllRoutines();
    overBudget_ = false;
    path = std::move(folder);
    data = nullptr;
    readingProject_ = true;
    StartRoutine(ReadProject(std::move(onData), std::move(onError)));
}

Engine::Routine AssetsManager::ReadProject(std::function<void(MapPtr)> onData, Completion onError) {
    Engine::Network& network = Engine::Runtime::Current().Net();
    const std::string plainName(PROJECT_FILE.substr(1));
    // A project file that leads out of the folder counts as missing; with both missing the book fails its load.
    const auto compressedPath = FilePath(plainName + std::string(COMPRESSED_SUFFIX));
    const auto plainPath = FilePath(plainName);
    std::optional<Bytes> bytes;
    std::shared_ptr<Engine::WebRequest> compressed;
    if (compressedPath) {
        compressed = Engine::WebRequest::Get(Location(*compressedPath));
        compressed->SetBodyLimit(LZF::MAX_OUTPUT);
        compressed->Send(network);
        while (!compressed->IsDone()) {
            co_await Engine::EndOfFrame{};
            ShowReadProgress(*compressed);
        }
    }
    // The plain file is tried when the packed one could not be fetched, not when it was fetched
    // but does not decompress; in that case the load fails.
    if (compressed && compressed->Succeeded()) {
        bytes = LZF::Decompress(compressed->Body());
        if (!bytes) Engine::Log::Warning("The project file {} does not decompress", compressed->Url());
    } else if (plainPath) {
        auto plain = Engine::WebRequest::Get(Location(*plainPath));
        // The plain project is held to what the packed one may unpack to.
        plain->SetBodyLimit(LZF::MAX_OUTPUT);
        plain->Send(network);
        while (!plain->IsDone()) {
            co_await Engine::EndOfFrame{};
            ShowReadProgress(*plain);
        }
        if (plain->Succeeded()) bytes = plain->Body();
    }
    FinishReading(std::move(bytes));
    // Lowered before the callbacks, so that they already find the project read and may start
    // loading from it.
    readingProject_ = false;
    if (data) {
        if (onData) onData(data);
    } else if (onError) {
        onError();
    }
}

void AssetsManager::ShowReadProgress(const Engine::WebRequest& request) const {
    const Player* owner = player.Get();
    if (HUD* overlay = owner ? owner->hud.Get() : nullptr)
        overlay->SetLoadingProgress(request.DownloadProgress().Fraction());
}

// Each early return leaves the data null, which ReadProject reports through its error callback.
// The index is built once a map is in place, because it reads its lists from there.
void AssetsManager::FinishReading(std::optional<Bytes> bytes) {
    if (!bytes) return;
    const DataTree::Decoded decoded = BOR::Decode(*bytes);
    if (!decoded.Ok()) {
        Engine::Log::Warning("The project of {} does not decode: {}", path, decoded.Reason());
        return;
    }
    const MapPtr* table = decoded.value.If<MapPtr>();
    if (!table || !*table) return;
    data = *table;
    IndexProject();
}

void AssetsManager::IndexProject() {
    files_.clear();
    bundleResources_.clear();
    bundles_.reset();
    // Names from the book may not leave its folder: compared by path components, not by prefix.
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(*data, "files", nullptr)) {
        for (const auto& entry : *list) {
            const auto* name = entry.If<std::string>();
            if (!name) continue;
            if (!Engine::IsContainedPath(*name)) {
                Engine::Log::Warning("Ignoring the file name '{}': it leaves the book folder", *name);
                continue;
            }
            files_.insert(*name);
        }
    }
    const auto groups = HashtableExtensions::Get<MapPtr>(*data, "groups", nullptr);
    if (!groups) return;
    // Present as soon as the project has a groups table, even if each of its groups is ignored
    // below.
    bundles_.emplace();
    for (const auto& [key, members] : *groups) {
        const std::string bundleKey = key.Text();
        const std::string filename = bundleKey + std::string(BUNDLE_SUFFIX);
        const auto* list = members.If<DataTree::ListPtr>();
        if (!list || !*list || !Engine::IsContainedPath(filename)) {
            Engine::Log::Warning("Ignoring the bundle group '{}'", bundleKey);
            continue;
        }
        auto bundle = std::make_shared<Bundle>();
        bundle->key = bundleKey;
        for (const auto& member : **list) {
            // Members point back at their bundle by file name, extension included. A name listed
            // in two groups belongs to the one read last.
            if (const auto* name = member.If<std::string>(); name && Engine::IsContainedPath(*name))
                bundleResources_[*name] = bundle;
        }
        bundles_->push_back(bundle);
        auto resource = std::make_shared<Resource>();
        resource->key = bundleKey;
        resource->type = Type::Bundle;
        resource->filename = filename;
        // The bundle gets a record of its own, so it is requested and counted like other files. A
        // group named page1 is stored under the key page1 and read from page1.bundle.
        resources_[bundleKey] = resource;
        bundle->resource = resource;
    }
}

// Turns a key without an extension into its record, making the record on first use and sharing it
// afterwards. Extensions are tried in table order, so with both cover.png and cover.webp in the
// book the key cover gives the .png file. A key that matches nothing leaves no record behind.
std::shared_ptr<AssetsManager::Resource> AssetsManager::FindResource(std::string_view key) {
    std::string name(key);
    if (const auto found = resources_.find(name); found != resources_.end()) return found->second;
    // Resolved before a record is made: most keys asked for while a book builds name no file of a small folder.
    std::string filename;
    for (const AssetType& kind : AssetTypes()) {
        filename.assign(name).append(kind.extension);
        std::shared_ptr<Bundle> bundle;
        // A loose file is preferred to a bundle member of the same name.
        if (!files_.contains(filename)) {
            const auto member = bundleResources_.find(filename);
            if (member == bundleResources_.end()) continue;
            bundle = member->second;
        }
        auto resource = std::make_shared<Resource>();
        resource->key = name;
        resource->type = kind.type;
        resource->filename = std::move(filename);
        resource->bundle = std::move(bundle);
        resources_.emplace(std::move(name), resource);
        return resource;
    }
    return nullptr;
}

// Enters the callback in three places that UnRegister and the loads depend on: the resource, which
// tells its callbacks; the scope's count for the key, which decides what a scene loads; and the
// requester's list, through which all its callbacks can be withdrawn together.
std::shared_ptr<AssetsManager::BaseCallback> AssetsManager::Remember(const Engine::Behaviour& requester, int scope,
                                                                     const std::shared_ptr<Resource>& resource,
                                                                     std::shared_ptr<BaseCallback> callback) {
    resource->callbacks.push_back(callback);
    ++scopeDependencies_[scope][resource->key];
    Dependencies& dependencies = componentDependencies_[&requester];
    // An entry left by a requester that is gone, whose address the new one reuses, is not the new one's.
    if (dependencies.requester.Get() != &requester)
        dependencies = Dependencies{const_cast<Engine::Behaviour*>(&requester), {}};
    dependencies.callbacks.push_back(callback);
    return callback;
}

void AssetsManager::UnRegister(const std::shared_ptr<BaseCallback>& handle) {
    if (!handle || !handle->registered) return;
    // Cleared first, so that a second call for the same handle, even one made from within the
    // release below, gives nothing back twice.
    handle->registered = false;
    const std::shared_ptr<Resource> resource = handle->resource.lock();
    if (!resource) return;
    // Released while the callback is still listed: if this frees the asset, InvokeAll reaches the
    // callback although it is no longer registered, because the resource is then empty.
    Release(resource);
    std::erase(resource->callbacks, handle);
    const auto scope = scopeDependencies_.find(handle->scope);
    if (scope == scopeDependencies_.end()) return;
    const auto count = scope->second.find(resource->key);
    // A key whose count reaches zero leaves the scope, so later loads of that scope do not fetch
    // it.
    if (count != scope->second.end() && --count->second <= 0) scope->second.erase(count);
}

void AssetsManager::UnRegister(const Engine::Behaviour& requester) {
    const auto found = componentDependencies_.find(&requester);
    // The table is keyed by address, which another object may have reused, so the stored handle
    // has to name this requester too.
    if (found == componentDependencies_.end() || found->second.requester.Get() != &requester) return;
    // A copy, because releasing can run callbacks, and these may register or unregister in the
    // same table.
    const auto callbacks = found->second.callbacks;
    for (const auto& callback : callbacks)
        UnRegister(callback);
}

void AssetsManager::SetResourceTag(std::string_view key, std::string tag) {
    if (const auto resource = FindResource(key)) resource->tag = std::move(tag);
}

bool AssetsManager::HasResource(std::string_view key) {
    return FindResource(key) != nullptr;
}

// Takes a full file name with its extension and knows the loose files alone; HasResource takes a
// key and also finds bundle members.
bool AssetsManager::HasFileName(std::string_view name) const {
    return files_.contains(std::string(name));
}

std::string AssetsManager::GetAssetPath(std::string_view key) const {
    return path + "/" + std::string(key);
}

// The keys are copied out, so callers can go on while callbacks change the scope's table.
std::vector<std::string> AssetsManager::ScopeKeys(int scope) const {
    std::vector<std::string> keys;
    const auto found = scopeDependencies_.find(scope);
    if (found == scopeDependencies_.end()) return keys;
    keys.reserve(found->second.size());
    for (const auto& entry : found->second)
        keys.push_back(entry.first);
    return keys;
}

void AssetsManager::Load(const Project& project, Completion onComplete) {
    StartBatch(ScopeKeys(project.id), {}, std::move(onComplete));
}

void AssetsManager::Unload(const Project& project, const Completion& onComplete) {
    for (const std::string& key : ScopeKeys(project.id)) {
        if (const auto found = resources_.find(key); found != resources_.end()) Release(found->second);
    }
    if (onComplete) onComplete();
}

void AssetsManager::Load(const Scene* scene, Completion onComplete, const Filter& loadFilter,
                         const Filter& unloadFilter) {
    if (!scene) {
        if (onComplete) onComplete();
        return;
    }
    // Sounds are removed before the switch, so that nothing goes on playing a clip that is about
    // to be freed.
    if (Player* owner = player.Get(); owner && owner->audioManager) owner->audioManager->RemoveAll();
    SwitchScene(nullptr, scene, std::move(onComplete), loadFilter, unloadFilter);
}

void AssetsManager::Unload(const Scene* scene, Completion onComplete, const Filter& loadFilter,
                           const Filter& unloadFilter) {
    if (!scene) {
        if (onComplete) onComplete();
        return;
    }
    if (Player* owner = player.Get(); owner && owner->audioManager) owner->audioManager->RemoveAll();
    SwitchScene(scene, nullptr, std::move(onComplete), loadFilter, unloadFilter);
}

// Gives up the old scene's assets and loads the new one's, keeping what both use. A shared asset
// held once goes to two when the new batch acquires it and back to one when the batch ends;
// released first, it would drop to zero and be fetched again.
void AssetsManager::SwitchScene(const Scene* oldScene, const Scene* newScene, Completion onComplete,
                                const Filter& loadFilter, const Filter& unloadFilter) {
    const std::vector<std::string> toLoad = newScene ? ScopeKeys(newScene->id) : std::vector<std::string>{};
    std::vector<std::shared_ptr<Resource>> setAside;
    if (oldScene) {
        for (const std::string& key : ScopeKeys(oldScene->id)) {
            const auto found = resources_.find(key);
            if (found == resources_.end()) continue;
            // An asset that the filter turns down keeps its hold and stays in memory.
            if (unloadFilter && !unloadFilter(key, found->second->tag)) continue;
            if (std::ranges::find(toLoad, key) != toLoad.end()) {
                setAside.push_back(found->second);
            } else {
                Release(found->second);
            }
        }
    }
    // Done even when the new scene has no assets to load, since this also removes the add-ons of
    // the scene before it.
    if (newScene) LoadAddons(*newScene);
    if (toLoad.empty()) {
        for (const auto& resource : setAside)
            Release(resource);
        if (onComplete) onComplete();
        return;
    }
    StartBatch(toLoad, loadFilter,
               [self = Engine::Handle<AssetsManager>(this), setAside, onComplete = std::move(onComplete)] {
                   if (AssetsManager* manager = self.Get()) {
                       for (const auto& resource : setAside)
                           manager->Release(resource);
                   }
                   if (onComplete) onComplete();
               });
}

void AssetsManager::Load(const std::set<std::string, std::less<>>& keys, Completion onComplete) {
    StartBatch(std::vector<std::string>(keys.begin(), keys.end()), {}, std::move(onComplete));
}

void AssetsManager::Unload(const std::set<std::string, std::less<>>& keys) {
    for (const std::string& key : keys) {
        if (const auto found = resources_.find(key); found != resources_.end()) Release(found->second);
    }
}

struct AssetsManager::Batch {
    // What the batch waits for: files it requested, and files that another batch was already loading.
    std::vector<std::shared_ptr<Resource>> waiting;
    // Bundle members, read once the wait is over, because their bytes come out of the fetched
    // bundle.
    std::vector<std::shared_ptr<Resource>> members;
    Completion onComplete;
};

// Acquires each known key that the filter lets through, then sends the requests. If nothing has to
// be waited for, the completion runs inside this call, so callers must be ready for it before they
// return; otherwise a routine completes the batch in a later step.
void AssetsManager::StartBatch(const std::vector<std::string>& keys, const Filter& loadFilter, Completion onComplete) {
    ++runningBatches_;
    auto batch = std::make_shared<Batch>();
    batch->onComplete = std::move(onComplete);
    for (const std::string& key : keys) {
        const auto found = resources_.find(key);
        if (found == resources_.end()) continue;
        const std::shared_ptr<Resource>& resource = found->second;
        if (loadFilter && !loadFilter(key, resource->tag)) continue;
        Acquire(resource, *batch);
    }
    StartRequests();
    if (batch->waiting.empty()) {
        FinishBatch(*batch);
        return;
    }
    StartRoutine(RunBatch(std::move(batch)));
}

// Takes one hold on a resource for the batch, now or on arrival. An asset already held is counted
// at once, a file being fetched is waited for, and an idle one is started. A bundle member is not
// fetched by itself: its bundle is, and FinishBatch reads the member.
void AssetsManager::Acquire(const std::shared_ptr<Resource>& resource, Batch& batch) {
    if (resource->referenceCount > 0) {
        ++resource->referenceCount;
        // The asset is there already, but callbacks registered since it arrived have not been told
        // of it.
        InvokeAll(*resource);
        return;
    }
    std::shared_ptr<Resource> file = resource;
    if (resource->bundle) {
        batch.members.push_back(resource);
        file = resource->bundle->resource;
    }
    if (file->state == State::Loading) {
        // Another batch is fetching it: this one waits too, and its acquisition is counted on arrival.
        if (file == resource) ++file->pendingAcquisitions;
        batch.waiting.push_back(file);
        return;
    }
    // A loaded bundle needs no new request, since its member is read when the batch ends. A file
    // that was given up is not asked for again until a release resets it.
    if (file->state != State::Idle) return;
    const auto where = FilePath(file->filename);
    if (!where) return;
    file->state = State::Loading;
    // A bundle starts at zero, because its holds come from the members read out of it; any other
    // file counts this batch's acquisition.
    file->pendingAcquisitions = file == resource ? 1 : 0;
    if (file->type == Type::ExternalAudio) {
        // A sound is opened and settled within this call, so the batch has nothing to wait for.
        StartSound(*file, *where);
        return;
    }
    if (file->type == Type::ExternalImage) {
        if (!StartPicture(*file, *where)) return;
    } else {
        file->path = Location(*where);
        // No real fraction equals -1, so the first time the limit is passed the progress counts as
        // changed, and the download gets another full period before it is taken as stalled.
        file->previousProgress = -1.0f;
        file->triesCount = 0;
        file->timeout = 0.0f;
    }
    requesting_.push_back(file);
    batch.waiting.push_back(file);
}

bool AssetsManager::StartPicture(Resource& resource, const std::string& file) {
    // The image loader reads folders and locations alike, so the path goes to it as it is.
    resource.path = file;
    ImageLoader* loader = imageLoader.Get();
    if (!loader) {
        Settle(resource, Ending::Failed);
        return false;
    }
    // The marker in the key asks for a picture of one byte per pixel instead of four, which Admit
    // also counts that way.
    const bool alphaOnly = resource.key.find("-A8-") != std::string::npos;
    resource.textureLoader = loader->Get(resource.key, resource.path,
                                         alphaOnly ? Engine::TextureFormat::Alpha8 : Engine::TextureFormat::Rgba8);
    resource.textureLoader->Load();
    return true;
}

void AssetsManager::StartSound(Resource& resource, const std::string& file) {
    resource.path = file;
    auto decoder = std::make_shared<OpusAudioClip>(resource.path);
    if (!decoder->audioClip()) {
        Engine::Log::Warning("The sound {} does not open", resource.path);
        Settle(resource, Ending::Failed);
        return;
    }
    // The decoder is kept beside its clip, because the clip comes from it and Free unloads it
    // last.
    resource.opusLoader = std::move(decoder);
    resource.clip = resource.opusLoader->audioClip();
    Settle(resource, Ending::Arrived);
}

// Called once per frame while the picture loads; an entry that is neither ready nor failed is left
// for the next frame.
void AssetsManager::AdvancePicture(Resource& resource) {
    ImageLoader::Texture& entry = *resource.textureLoader;
    if (entry.IsReady()) {
        TakePicture(resource, entry.GetTextureFromWebp());
        // A picture that is not kept is not kept by its entry either.
        if (!resource.texture) entry.Unload();
        Settle(resource, Ending::Arrived);
    } else if (entry.Failed()) {
        entry.Unload();
        Settle(resource, Ending::Failed);
    }
}

Engine::Routine AssetsManager::RunBatch(std::shared_ptr<Batch> batch) {
    // The wait ends when no file is loading any more, however each one ended, so a failed download
    // cannot hold the batch up. The routine shares ownership of the batch, as StartBatch has let
    // go of it by then.
    co_await Engine::Until{[batch] {
        return std::ranges::none_of(batch->waiting,
                                    [](const auto& resource) { return resource->state == State::Loading; });
    }};
    FinishBatch(*batch);
}

void AssetsManager::FinishBatch(Batch& batch) {
    // Members are read before the completion runs, so that whoever is told finds them loaded.
    for (const auto& member : batch.members)
        LoadMember(*member);
    batch.waiting.clear();
    batch.members.clear();
    --runningBatches_;
    // The completion leaves the batch before it is called, so it runs once, and what it captured
    // is dropped when it returns.
    if (batch.onComplete) std::exchange(batch.onComplete, nullptr)();
}

// Reads one member out of its fetched bundle and settles it like a downloaded file. A member that
// another batch has already read is just counted, and one that could not be decoded is not tried
// again while it stays given up.
void AssetsManager::LoadMember(Resource& member) {
    if (member.state == State::Loaded) {
        // Read for a batch that ended first: this one counts it, as a batch that waited for a file does.
        ++member.referenceCount;
        InvokeAll(member);
        return;
    }
    if (member.state == State::GivenUp) return;
    const std::shared_ptr<Resource> file = member.bundle ? member.bundle->resource : nullptr;
    if (!file || file->state != State::Loaded || !file->assetBundle) {
        // Its bundle did not come: a later batch that fetches the bundle reads the member then.
        Settle(member, Ending::Failed);
        return;
    }
    auto bytes = file->assetBundle->Read(std::string(BUNDLE_MEMBER_PREFIX) + member.filename);
    if (bytes) {
        Decode(member, std::move(*bytes));
    } else {
        Engine::Log::Warning("The bundle {} has no readable member {}", file->filename, member.filename);
    }
    // A member that holds its asset holds its bundle, once, however many acquire the member.
    if (member.Holds()) {
        // Two members read from one bundle bring its count to two, so the bundle stays until both
        // have been freed. The member's own hold is turned into a reference by Settle.
        ++file->referenceCount;
        ++member.pendingAcquisitions;
    }
    Settle(member, Ending::Arrived);
}

// Keeps at most MAX_REQUESTS web requests in flight and starts waiting files in the order they
// were acquired. Pictures handled by the image loader stay in the list but take up no place in
// this limit.
void AssetsManager::StartRequests() {
    int running = 0;
    for (const auto& resource : requesting_) {
        if (resource->www) ++running;
    }
    for (const auto& resource : requesting_) {
        if (running >= MAX_REQUESTS) return;
        if (!resource->www && !resource->textureLoader && resource->state == State::Loading) {
            Send(*resource);
            ++running;
        }
    }
}

void AssetsManager::Send(Resource& resource) {
    resource.www = Engine::WebRequest::Get(resource.path);
    resource.www->SetBodyLimit(MAX_FILE_BYTES);
    resource.www->Send(Engine::Runtime::Current().Net());
}

void AssetsManager::Update() {
    // The frame's pass over the requests in flight; a record leaves the list once it is settled.
    const auto pass = requesting_;
    for (const auto& resource : pass) {
        if (resource->state != State::Loading) continue;
        if (resource->textureLoader) {
            AdvancePicture(*resource);
        } else if (resource->www) {
            Advance(*resource);
        }
    }
    // Settled records are removed after the pass, and the places they free are filled in the same
    // frame.
    std::erase_if(requesting_, [](const auto& resource) { return resource->state != State::Loading; });
    StartRequests();
    RunDeferredReleases();
}

void AssetsManager::Advance(Resource& resource) {
    Engine::WebRequest& request = *resource.www;
    if (request.IsDone()) {
        if (request.Succeeded()) {
            // The request leaves the record before decoding, while the local pointer keeps its
            // body alive until the data has been read.
            const std::shared_ptr<Engine::WebRequest> done = std::exchange(resource.www, nullptr);
            Decode(resource, done->Body());
            Settle(resource, Ending::Arrived);
        } else {
            Failed(resource);
        }
        return;
    }
    // Unscaled time, so a slowed or paused game clock does not stretch the limit.
    resource.timeout += Engine::Time::UnscaledDeltaTime();
    if (resource.timeout <= TIMEOUT) return;
    const float progress = request.DownloadProgress().Fraction();
    // Progress is compared when the limit has passed, not every frame: any change since the last
    // comparison buys another period, however slow the download is.
    if (progress != resource.previousProgress) {
        resource.timeout = 0.0f;
        resource.previousProgress = progress;
        return;
    }
    // Stalled: restarted a few times, then given up until a release resets it.
    resource.www = nullptr;
    if (resource.triesCount < MAX_RETRIES) {
        Engine::Log::Info("Retry downloading: {}", resource.path);
        Send(resource);
        ++resource.triesCount;
        resource.timeout = 0.0f;
        // Set to 0 and not -1, so a restarted download that has still received nothing when the
        // limit passes counts as stalled straight away.
        resource.previousProgress = 0.0f;
        return;
    }
    Engine::Log::Warning("Giving up the stalled download {}", resource.path);
    Settle(resource, Ending::Stalled);
}

void AssetsManager::Failed(Resource& resource) {
    resource.www = nullptr;
    // The count of tries is shared with stalled downloads, so failures and stalls together use up
    // the same retries.
    if (resource.triesCount >= MAX_RETRIES) {
        // Given up for every batch that waits for it; a later batch tries afresh.
        Engine::Log::Warning("Giving up the download {}", resource.path);
        Settle(resource, Ending::Failed);
        return;
    }
    Engine::Log::Info("Retry downloading: {}", resource.path);
    Send(resource);
    ++resource.triesCount;
}

// Turns the bytes into the one asset field that fits the resource's type. Undecodable content is
// logged and leaves the resource holding nothing, which Settle then records as given up. The
// picture cases return early because TakePicture gives its own warning.
void AssetsManager::Decode(Resource& resource, Bytes bytes) {
    std::string why;
    switch (resource.type) {
    case Type::Binary:
        resource.data = std::make_shared<Bytes>(std::move(bytes));
        return;
    case Type::Image: {
        std::shared_ptr<Engine::Texture> texture;
        if (auto image = Engine::Image::Decode(bytes, &why)) texture = Engine::Texture::FromImage(std::move(*image));
        TakePicture(resource, std::move(texture), why);
        return;
    }
    case Type::ExternalImage:
        // As the image loader makes a picture of a file of its own.
        TakePicture(resource, ImageLoader::TextureFromWebp(bytes));
        return;
    case Type::Audio:
    case Type::ExternalAudio: {
        std::vector<std::byte> sound(bytes.size());
        // The clip decoder takes std::byte, so the bytes are converted one by one.
        std::ranges::transform(bytes, sound.begin(), [](std::uint8_t byte) { return std::byte{byte}; });
        resource.clip = Engine::AudioClip::Decode(Engine::Runtime::Current().Audio(), resource.key, std::move(sound));
        break;
    }
    case Type::Bundle:
        resource.assetBundle = AssetBundle::Open(std::move(bytes), &why);
        break;
    case Type::LZFCompressedData: {
        const DataTree::Decoded decoded = LZF::DecodeBOR(bytes);
        if (const auto* table = decoded.value.If<MapPtr>(); table && *table) {
            resource.objectData = *table;
        } else {
            why = decoded.Ok() ? "not a map" : decoded.Reason();
        }
        break;
    }
    default:
        return;
    }
    if (!resource.Holds()) WarnUndecoded(resource, why);
}

void AssetsManager::TakePicture(Resource& resource, std::shared_ptr<Engine::Texture> texture, std::string_view why) {
    if (!texture) {
        WarnUndecoded(resource, why);
        return;
    }
    resource.texture = std::move(texture);
    // The budget is checked before the upload, so a refused picture takes no texture memory on the
    // device.
    if (!Admit(resource)) return;
    // Uploaded now and dropped from the CPU: no requester reads a book's picture back (what is painted or read
    // on the CPU is a texture of its own, made readable).
    resource.texture->Apply(false);
}

void AssetsManager::WarnUndecoded(const Resource& resource, std::string_view why) {
    if (why.empty()) {
        Engine::Log::Warning("The asset {} does not decode", resource.filename);
    } else {
        Engine::Log::Warning("The asset {} does not decode: {}", resource.filename, why);
    }
}

// Ends a load for every batch that waits on it, by leaving the loading state. Content that arrived
// but does not decode is given up, as fetching it again would give the same result, while a failed
// download returns to idle so that a later batch may try it.
void AssetsManager::Settle(Resource& resource, Ending ending) {
    switch (ending) {
    case Ending::Arrived:
        resource.state = resource.Holds() ? State::Loaded : State::GivenUp;
        break;
    case Ending::Failed:
        resource.state = State::Idle;
        break;
    case Ending::Stalled:
        resource.state = State::GivenUp;
        break;
    }
    // If two batches waited for a file, its two acquisitions become two references here. They are
    // dropped when nothing was loaded, so no batch holds an asset that is not there.
    const int acquisitions = std::exchange(resource.pendingAcquisitions, 0);
    // A bundle is held by its members' reads, not by acquisitions of its own.
    if (resource.state == State::Loaded && resource.type != Type::Bundle) resource.referenceCount += acquisitions;
    // An arrival is reported even if nothing could be decoded; failed and stalled downloads are
    // not reported.
    if (ending == Ending::Arrived) InvokeAll(resource);
}

void AssetsManager::InvokeAll(const Resource& resource) {
    // A copy: a callback may register or unregister while the others are told.
    const auto callbacks = resource.callbacks;
    for (const auto& callback : callbacks) {
        // A callback unregistered earlier in this pass is passed over, unless the asset has been
        // emptied: then it is told as well, so that it can let go of what it took.
        if (callback->registered || resource.Empty()) callback->Invoke();
    }
}

// Gives back one hold and frees the asset with the last one. A record without holds is freed too,
// which brings a given-up one back to idle.
void AssetsManager::Release(const std::shared_ptr<Resource>& resource) {
    // Dropping from three holds to two is harmless during a load and happens at once. A release
    // that would reach zero waits, since the running load may be about to take the asset again.
    if ((Loading() || resource->state == State::Loading) && resource->referenceCount <= 1) {
        deferredResourcesToUnload_.push_back(resource);
        return;
    }
    if (resource->referenceCount > 0) --resource->referenceCount;
    if (resource->referenceCount > 0) return;
    Free(*resource);
}

std::size_t AssetsManager::PictureBudget() {
    const int reported =
        Engine::Runtime::Exists() ? Engine::Runtime::Current().GetPlatform().Device().systemMemoryMb : 0;
    const auto deviceMb = static_cast<std::size_t>(reported > 0 ? reported : ASSUMED_DEVICE_MB);
    // The shift turns megabytes into bytes, so 2048 MB are 2147483648 bytes before the share is
    // taken.
    return (deviceMb << 20) / PICTURE_MEMORY_SHARE;
}

bool AssetsManager::Admit(Resource& resource) {
    // What the record was charged before is taken off first, so a picture decoded again is not
    // counted twice.
    Forget(resource);
    const Engine::Texture& texture = *resource.texture;
    // A 1024 by 1024 picture counts as 4 MB, or 1 MB when it is alpha alone. The sides are widened
    // before they are multiplied, so large pictures do not overflow an int.
    const std::size_t bytes = static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) *
                              (texture.Format() == Engine::TextureFormat::Alpha8 ? 1U : 4U);
    const std::size_t budget = PictureBudget();
    if (pictureBytes_ + bytes > budget) {
        Engine::Log::Warning("The picture {} ({}x{}) does not fit the book's memory: {} of {} MB are taken",
                             resource.filename, texture.Width(), texture.Height(), pictureBytes_ >> 20, budget >> 20);
        resource.texture = nullptr;
        // Stays set until the next Initialize or UnloadAll, even if pictures are released in
        // between.
        overBudget_ = true;
        return false;
    }
    pictureBytes_ += bytes;
    resource.textureBytes = bytes;
    return true;
}

void AssetsManager::Forget(Resource& resource) {
    // The charge is set to zero as it is taken, so a second call subtracts nothing. The minimum
    // keeps the unsigned total from wrapping below zero.
    pictureBytes_ -= std::min(pictureBytes_, std::exchange(resource.textureBytes, 0));
}

void AssetsManager::Free(Resource& resource) {
    if (resource.textureLoader) {
        resource.textureLoader->Unload();
        resource.textureLoader = nullptr;
    } else if (resource.bundle) {
        // Only a member that was read holds its bundle.
        if (const auto file = resource.bundle->resource; file && resource.state == State::Loaded) Release(file);
    } else if (resource.assetBundle) {
        // Every asset read from the bundle goes with it.
        resource.assetBundle = nullptr;
        for (const auto& [key, other] : resources_) {
            if (other->bundle && other->bundle->resource.get() == &resource && other->state == State::Loaded) {
                // The holds on a member end with its bundle, so its count is zeroed instead of
                // being released one by one.
                other->referenceCount = 0;
                Clear(*other);
            }
        }
    }
    Clear(resource);
    // Unloaded after Clear, so the callbacks have been told that the clip is gone before its
    // decoder goes.
    if (resource.opusLoader) std::exchange(resource.opusLoader, nullptr)->Unload();
}

void AssetsManager::Clear(Resource& resource) {
    Forget(resource);
    resource.texture = nullptr;
    resource.clip = nullptr;
    resource.data = nullptr;
    resource.objectData = nullptr;
    resource.state = State::Idle;
    // Told last, when the record is empty and idle, so callbacks see that the asset has gone and a
    // new load may begin from here.
    InvokeAll(resource);
}

void AssetsManager::RunDeferredReleases() {
    if (Loading() || deferredResourcesToUnload_.empty()) return;
    // Walked from the back, so that removing an entry does not move those still to be visited, and
    // one that Release puts off again lands behind the walk and waits for the next pass.
    for (std::size_t i = deferredResourcesToUnload_.size(); i-- > 0;) {
        // Callbacks run by a release may shorten the list below the current index.
        if (i >= deferredResourcesToUnload_.size()) continue;
        const std::shared_ptr<Resource> resource = deferredResourcesToUnload_[i];
        if (resource->state == State::Loading) continue;
        // Removed before the release, which may append the same resource again. The local pointer
        // keeps it alive in the meantime.
        deferredResourcesToUnload_.erase(deferredResourcesToUnload_.begin() + static_cast<std::ptrdiff_t>(i));
        Release(resource);
    }
}

void AssetsManager::MemoryCleanup() {
}

void AssetsManager::UnloadAll() {
    StopAllRoutines();
    // This flag and the batch count are reset by hand, because the stopped routines do not reach
    // the lines that would lower them.
    readingProject_ = false;
    runningBatches_ = 0;
    RemoveAddons();
    requesting_.clear();
    deferredResourcesToUnload_.clear();
    // A copy: freeing tells callbacks, which may touch the table.
    const auto all = resources_;
    for (const auto& [key, resource] : all) {
        // Dropping the request aborts it; nothing will arrive for it.
        resource->www = nullptr;
        // Taken out of the loading state first, because Release puts off a resource that is still
        // loading.
        if (resource->state == State::Loading) Settle(*resource, Ending::Failed);
        if (resource->referenceCount > 0) {
            // With the count at one, a single release frees the asset, however many holds were
            // left.
            resource->referenceCount = 1;
            Release(resource);
        }
    }
    if (ImageLoader* loader = imageLoader.Get()) loader->ClearCache();
    resources_.clear();
    scopeDependencies_.clear();
    componentDependencies_.clear();
    // Emptied a second time, as callbacks run while freeing may have queued further releases.
    deferredResourcesToUnload_.clear();
    bundles_.reset();
    bundleResources_.clear();
    files_.clear();
    data = nullptr;
    path.clear();
    pictureBytes_ = 0;
    overBudget_ = false;
    MemoryCleanup();
}

void AssetsManager::Awake() {
    // An image loader that was assigned beforehand is kept; otherwise one is added to the
    // manager's own object.
    if (!imageLoader) imageLoader = &GetObject().AddBehaviour<ImageLoader>();
}

void AssetsManager::OnDestroy() {
    UnloadAll();
}

void AssetsManager::RemoveAddons() {
    Player* owner = player.Get();
    if (owner && !owner->addons.empty()) {
        // The player's list is emptied before the add-ons are destroyed, so code that runs
        // meanwhile finds none of them there.
        const auto addons = std::exchange(owner->addons, {});
        for (const auto& addon : addons) {
            if (addon) addon->GetObject().Destroy();
        }
    }
    if (!Engine::Runtime::Exists()) return;
    Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
    const std::string active = scenes.Active().Name();
    // Names are gathered first, because unloading changes the list being walked. The active scene
    // is left alone even if its name has the suffix.
    std::vector<std::string> loaded;
    for (const auto& scene : scenes.Loaded()) {
        if (scene->Name() != active && EndsWith(scene->Name(), ADDON_SUFFIX)) loaded.push_back(scene->Name());
    }
    for (const std::string& name : loaded)
        scenes.Unload(name);
}

void AssetsManager::LoadAddons(const Scene& scene) {
    RemoveAddons();
    if (!scene.data) return;
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(*scene.data, "addons", nullptr);
    if (!list) return;
    Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
    for (const auto& entry : *list) {
        // An entry named quiz loads the engine scene quiz-addon, whose suffix is what RemoveAddons
        // later finds it by.
        if (const auto* name = entry.If<std::string>()) scenes.Load(*name + std::string(ADDON_SUFFIX));
    }
}

} // namespace BookPlayer
