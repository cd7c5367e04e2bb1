#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/platform/ZipExtractor.h"
#include "foundation/prefs/Prefs.h"
#include "store/services/structure/Book.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class PictureRequest;
class Texture;
class WebRequest;
} // namespace Engine

namespace BookStore {

namespace Structure {
class Data;
}

// The store's files. The remote side: files of the store's folder on the server (covers, screenshots, avatars),
// fetched through a cache keyed by each file's version, at most MAX_NETWORK_SLOTS at once with retries, and the
// catalogue, refreshed when the server's time stamp changes. The book side: where a book lives on the device,
// whether it is downloaded, and the pipeline that brings one in: the archive's size, a space check, a transfer in
// 1 MiB ranges that resumes where an earlier attempt stopped, and unpacking on a pool thread into a folder that
// takes the book's place only when it is whole. Single instance, published when it wakes; it lives for the whole
// run. Everything but unpacking runs on the main thread and never blocks a frame.
//
// Names from the catalogue (book keys, image paths) and from archives never reach a path outside their folder.
class AssetsManager final : public Engine::Behaviour {
public:
    enum class Error { INVALID_CONNECTION = 0, QUEUE_IS_FULL = 1, NOT_ENOUGH_DISK_SPACE = 2, DISK_WRITE_ERROR = 3 };
    [[nodiscard]] static const char* ErrorName(Error error);

    using OnCatalogue = std::function<void(std::shared_ptr<Structure::Data> data, bool updated)>;
    using OnFetched = std::function<void(std::shared_ptr<Engine::WebRequest> request)>;
    using OnTexture = std::function<void(std::shared_ptr<Engine::Texture> texture)>;
    using OnBookProgress = std::function<void(Structure::BookPtr book, float progress)>;
    using OnBook = std::function<void(Structure::BookPtr book)>;
    using OnBookFail = std::function<void(Structure::BookPtr book, Error error)>;
    using Cancel = std::function<void()>;

    static constexpr const char* STORE = "assets";
    static constexpr int SIMULTANEOUS_DOWNLOADS_COUNT = 10;
    static constexpr float DELTA_RESERVED_SIZE = 2.2f;
    static constexpr int MAX_NETWORK_SLOTS = 6;
    static constexpr int FETCH_ATTEMPTS = 5;
    static constexpr int DOWNLOAD_RETRIES = 3;
    static constexpr std::uint64_t CHUNK_SIZE = 1'048'576;
    static constexpr std::uint64_t PROBE_LAST_BYTE = 2048;
    // A remote file (catalogue, picture) larger than this is refused rather than held in memory.
    static constexpr std::size_t MAX_REMOTE_FILE = 64 * 1024 * 1024;
    // The catalogue and its time stamp, fetched, packed or stored: larger ones are refused unread. A catalogue of
    // every book of a large store is a few megabytes; a time stamp is one number.
    static constexpr std::size_t MAX_CATALOGUE = 16 * 1024 * 1024;
    static constexpr std::size_t MAX_TIME_STAMP = 256;
    // What one book's archive may hold, far beyond any real book (the largest are a few hundred megabytes): an
    // archive past these is a bomb, refused as a bad archive before anything is written.
    static constexpr Engine::ZipLimits BOOK_LIMITS{std::uint64_t{1} << 30, std::uint64_t{2} << 30, 65'536};
    // The transfer's share of a download's progress; unpacking has the rest.
    static constexpr float TRANSFER_SHARE = 0.9f;
    // The setting that names the outside time-stamp service.
    static constexpr const char* TIMESTAMP_SERVER_VARIABLE = "STORYSHELF_TIMESTAMP_SERVER";

    [[nodiscard]] static AssetsManager* Instance();

    // Remote files and the catalogue.
    void Initialize();
    void ResetDataPath();
    void LoadData(OnCatalogue onUpdate);
    void LoadLocalData(OnCatalogue onUpdate);
    void LoadDataAndroid(const std::string& path, OnCatalogue onUpdate);
    // The versioned fetch of a file of the store's folder (a path beginning with "/"): the cached copy when its
    // version is the one asked for, else the packed copy, else the server; what came from the server and is not
    // empty is cached with the version. onComplete gets the finished request, or none when it failed.
    void Load(const std::string& serverURl, const std::string& file, int version, OnFetched onComplete,
              bool forceReload, bool useTime, bool ignoreStreamingPath);
    void Load(const std::string& file, int version, OnFetched onComplete, bool forceReload = false,
              bool ignoreStreamingPath = false);
    // The same for a picture (PNG, JPEG or WebP): only one that decodes is cached and handed on as a texture;
    // on failure onTexture is not called, and onFailed is, when given.
    void Load(const std::string& path, int version, OnTexture onTexture, bool forceReload = false,
              bool ignoreStreamingPath = false, std::function<void()> onFailed = {});
    // One picture fetched by `LoadPicture`: whoever asked holds it, and letting go of it cancels the fetch's
    // decode and delivery.
    struct PictureWait {
        std::shared_ptr<Engine::PictureRequest> decoding;
    };
    // The same fetch for a picture that is decoded on the engine's pool and uploaded in a later frame, so that the
    // main thread neither decodes nor converts it. What came from the server enters the cache once it decoded. A
    // picture that is not fetched or does not decode is delivered as none; once the wait is let go, nothing is.
    // With a size, a larger picture is reduced to it on the pool (see Engine::PictureLoader::Load); the cache keeps
    // the file as it came.
    [[nodiscard]] std::shared_ptr<PictureWait> LoadPicture(const std::string& path, int version, OnTexture onTexture,
                                                           bool ignoreStreamingPath = false, glm::ivec2 size = {});
    void LoadRemote(const std::string& path, OnFetched onComplete);
    // `limit` bounds the reply held in memory; a larger one fails the fetch.
    // A fetch that is no longer `wanted` gives up its place in the queue unsent. A reply of the server that refuses
    // the request (4xx: missing, forbidden) is its answer and is not asked again.
    Engine::Routine LoadRemoteCoroutine(std::string path, OnFetched onComplete, std::size_t limit = MAX_REMOTE_FILE,
                                        std::function<bool()> wanted = {});
    Engine::Routine MakeServerRequest(std::shared_ptr<Engine::WebRequest> request, OnFetched onComplete);
    void GetCurrentTimestamp(const std::function<void(double)>& onTimestamp, const std::function<void()>& onFail);
    [[nodiscard]] static std::string EscapeURL(std::string_view text);
    [[nodiscard]] int DownloadsInProgress() const { return _downloadsInProgress; }
    // Stores the absolute value; the screen stays awake while it is positive.
    void SetDownloadsInProgress(int value);

    // Book state.
    [[nodiscard]] bool IsBookDownloaded(const Structure::BookPtr& book) const;
    [[nodiscard]] bool HasBookStreamingAssetsData(const Structure::BookPtr& book) const;
    [[nodiscard]] bool IsBookNeedToUpdate(const Structure::BookPtr& book) const;
    [[nodiscard]] bool HasDownloadedContent(const Structure::BookPtr& book) const;
    [[nodiscard]] bool IsPartiallyDownloaded(const Structure::BookPtr& book) const;
    [[nodiscard]] float PartiallyDownloadedProgress(const Structure::BookPtr& book) const;
    // The book's folder: dataPath + key + "-" + language; empty for a key that is not a plain file name.
    [[nodiscard]] std::string GetBookPath(const Structure::BookPtr& book) const;
    [[nodiscard]] std::string GetBookPath(const std::string& key) const;
    [[nodiscard]] std::string GetBookStreamingPath(const Structure::BookPtr& book) const;
    [[nodiscard]] bool IsDownloadingBook() const { return _downloadsInProgress > 0; }

    // Starts one download, which ends in exactly one of onSuccess, onFail and onCancel (possibly before this
    // returns, for a refusal). cancelCallback receives the operation that cancels it, none when refused.
    void DownloadBook(const Structure::BookPtr& book, const std::string& link, OnBookProgress onProgress,
                      OnBook onSuccess, OnBookFail onFail, OnBook onCancel, Cancel& cancelCallback);
    // Removes the book's folder and archive; its saved progress goes to 0.
    void DeleteBook(const Structure::BookPtr& book);
    // The size of a remote file by HEAD, in bytes or MiB; -1 on any failure (logged).
    Engine::Routine GetWebAssetSize(std::string url, bool inBytes, std::shared_ptr<float> size);
    // Free space is at least `delta` times the archive being started, whose size is known.
    [[nodiscard]] bool HasSpaceForBook(float delta) const;
    void OnEnoughtSpace(const std::function<void(float)>& onProgress, const std::function<void()>& onCancel,
                        bool resetProgress);
    // The zip plugin's progress: the folder, "|" and a whole percent.
    void UnzipProgressCallback(std::string_view message);
    Engine::Routine PauseAllDownloading();

    std::string url;
    std::string streamingPath;
    std::string cachePath;
    std::string dataPath;
    int activeLoadingCount = 0;
    Structure::BookPtr downloadingBook;
    float downloadingBookSize = -1.0f;
    std::vector<std::string> streamingAssetsBooks;
    std::optional<std::map<std::string, float>> unzipProgressMap;

    [[nodiscard]] Prefs::Data& prefs() { return *prefs_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

    struct CancelTable {
        bool cancel = false;
    };
    // What an unpacking job shares with the main thread; the job writes, done last.
    struct UnpackJob {
        std::atomic<bool> done{false};
        std::atomic<bool> failed{false};
        Engine::ZipExtractor::Result result;
        bool abandoned = false; // main thread only: its download ended before it did
        std::filesystem::path target;
    };
    enum class Outcome { Completed, Failed, Cancelled, OutOfSpace };

private:
    struct Pipeline;

    Engine::Routine DownloadBookRoutine(std::shared_ptr<Pipeline> pipeline);
    Engine::Routine DownloadZip(std::shared_ptr<Pipeline> pipeline);
    Engine::Routine Download(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<Outcome> outcome);
    Engine::Routine DownloadCoroutine(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<Outcome> outcome);
    // Sends a transfer of the download and waits for it to end, calling eachFrame meanwhile; it stops waiting as soon
    // as the download is cancelled.
    Engine::Routine AwaitTransfer(std::shared_ptr<Engine::WebRequest> request, std::shared_ptr<Pipeline> pipeline,
                                  std::function<void(const Engine::WebRequest&)> eachFrame);
    Engine::Routine UnzipCoroutine(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<Outcome> outcome);
    bool PrepareBookFolder(const Pipeline& pipeline);
    void DropBadArchive(const Pipeline& pipeline, const Engine::ZipExtractor::Result& result);
    Engine::Routine LoadDataRoutine(OnCatalogue onUpdate);
    struct FetchRules {
        bool forceReload = false;
        bool useTime = false;
        bool ignoreStreamingPath = false;
        // Asked while the fetch waits for a slot and before each attempt: once it says no, the fetch ends
        // unsent and reports none. None: always wanted.
        std::function<bool()> wanted;
    };
    // `cacheable`, when given, decides whether fetched bytes may enter the cache.
    Engine::Routine LoadRoutine(std::string serverURl, std::string file, int version, OnFetched onComplete,
                                FetchRules rules, std::function<bool(const Engine::WebRequest&)> cacheable);
    // Keeps the bytes of a file of the store's folder as its cached copy of that version.
    void StoreInCache(const std::string& file, int version, std::span<const std::uint8_t> bytes);
    // The path of a relative path below the folder, or none when it would leave it.
    [[nodiscard]] static std::optional<std::filesystem::path> Inside(const std::filesystem::path& folder,
                                                                     std::string_view relative);
    [[nodiscard]] std::optional<std::uint64_t> FreeBytes() const;
    // Removes the unpack folders that a killed unpacking left in the data folder.
    void ClearUnpackLeftovers();
    // Free space is known and holds this many bytes.
    [[nodiscard]] bool HasRoomFor(std::uint64_t bytes) const;

    // Versions of the cached files of pictures, as the pool settled them, until the main thread records them.
    struct WrittenFiles {
        std::mutex lock;
        std::vector<std::pair<std::string, std::int32_t>> files;
    };
    // What the pool did with the bytes of a picture meant for the cache, told to the main thread when it is done
    // with them, whether the picture was delivered or let go: the version of the file it wrote, else the version kept
    // before (bytes that did not decode, or a decode let go before it ran, replace nothing).
    struct CacheSettling {
        CacheSettling(std::shared_ptr<WrittenFiles> files, std::filesystem::path file, std::string path,
                      std::int32_t version)
            : files(std::move(files)), file(std::move(file)), path(std::move(path)), version(version) {}
        CacheSettling(const CacheSettling&) = delete;
        CacheSettling& operator=(const CacheSettling&) = delete;
        ~CacheSettling();
        // On the pool: writes the file and tells of its version.
        void Write(std::span<const std::uint8_t> bytes);

        std::shared_ptr<WrittenFiles> files;
        std::filesystem::path file;
        std::string path;
        std::int32_t version;
        std::optional<std::int32_t> kept;
        bool written = false;
    };
    // Records the versions that the pool told of since the last call.
    void RecordWrittenFiles();

    std::unique_ptr<Prefs::Data> prefs_;
    std::shared_ptr<WrittenFiles> written_ = std::make_shared<WrittenFiles>();
    int _downloadsInProgress = 0;
    // Unpacking jobs by target folder, until they are done; a new download of the same book waits for its job.
    std::map<std::filesystem::path, std::shared_ptr<UnpackJob>> unpacking_;
    static inline Engine::Handle<AssetsManager> instance;
};

} // namespace BookStore
