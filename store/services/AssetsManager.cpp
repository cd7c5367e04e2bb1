/*
 * Fetches the store's catalogue, pictures and other files, choosing between the disk cache, the
 * copies packed with the app and the server. The Load methods and LoadPicture run through
 * LoadRoutine, which picks the source and hands the transfer to LoadRemoteCoroutine, where network
 * slots and retries are handled. A cached file counts as current only while prefs_ records the
 * wanted version for its path. Picture bytes from LoadPicture are written on the decoding pool,
 * which may not touch prefs_; it queues versions in written_, and RecordWrittenFiles moves them
 * over on the main thread. Initialize must run first, since it sets the preferences, paths and
 * server address.
 */
#include "store/services/AssetsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/render/PictureLoader.h"
#include "engine/render/Texture.h"
#include "engine/text/Utf8.h"
#include "foundation/helpers/DiskUtils2.h"
#include "foundation/loaders/ImageLoader.h"
#include "store/services/Connectivity.h"
#include "store/services/Preferences.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

#include <charconv>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <mutex>

namespace BookStore {
namespace {

namespace fs = std::filesystem;
using Engine::WebRequest;

constexpr long HTTP_CLIENT_ERRORS = 400;
constexpr long HTTP_SERVER_ERRORS = 500;
constexpr long HTTP_REQUEST_TIMEOUT = 408;
constexpr long HTTP_TOO_MANY_REQUESTS = 429;

// The server answered that it will not serve the file: asking again at once gets the same answer.
bool Refused(const WebRequest& request) {
    // 404 counts as refused and ends the attempts; 408, 429 and 503 do not, as the same request
    // may succeed a moment later.
    const long status = request.StatusCode();
    return status >= HTTP_CLIENT_ERRORS && status < HTTP_SERVER_ERRORS && status != HTTP_REQUEST_TIMEOUT &&
           status != HTTP_TOO_MANY_REQUESTS;
}

constexpr const char* CATALOGUE_FILE = "data.bor";
constexpr const char* TIME_STAMP_FILE = "data.time";
constexpr const char* FILES_FOLDER = "files";
constexpr const char* CACHE_FOLDER = "cache";
// 100-nanosecond ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t TICKS_AT_1970 = 621'355'968'000'000'000;
constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

// The current time in 100-nanosecond ticks, used as a query value: Unix time 1 gives
// 621355968010000000. The clock is read in whole seconds, so two calls within one second give the
// same text.
std::string Ticks() {
    return std::to_string(TICKS_AT_1970 + Engine::Runtime::Current().GetPlatform().UnixTime() * TICKS_PER_SECOND);
}

// The file's bytes; nothing when it is missing or larger than the limit, which is logged.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path, std::size_t limit) {
    std::error_code error;
    // The size is checked before anything is allocated, so an oversized file costs no memory.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return std::nullopt;
    if (size > limit) {
        Engine::Log::Warning("Cannot read {}: {} bytes, more than {}", path.string(), size, limit);
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was taken; only the bytes really read are kept.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

std::optional<std::string> ReadText(const fs::path& path, std::size_t limit) {
    const auto bytes = ReadFile(path, limit);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Turns a file system error into a log line and false, so that callers can make a later step
// depend on the write: the catalogue's time stamp and a cached file's version are stored only
// after true.
bool Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    try {
        Engine::AtomicFile::Replace(path, bytes,
                                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
        return true;
    } catch (const fs::filesystem_error& error) {
        Engine::Log::Error("Cannot write {}: {}", path.string(), error.what());
        return false;
    }
}

bool Write(const fs::path& path, std::string_view text) {
    return Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The decoded picture of PNG, JPEG or WebP bytes, or nothing with the reason in `why` when given: a PNG or JPEG that
// its decoder refused says what it found wrong, so that a cover cut short is not taken for bytes of no picture at all.
// A JPEG that is to be reduced to `reducedTo` is decoded no larger than it needs to be for that.
std::optional<Engine::Image> DecodePicture(std::span<const std::uint8_t> bytes, std::string* why = nullptr,
                                           glm::ivec2 reducedTo = {}) {
    std::string reason;
    if (auto image = Engine::Image::Decode(bytes, &reason, reducedTo)) return image;
    ImageLoader::Error ignored = ImageLoader::Error::Success;
    auto webp = ImageLoader::DecodeWebp(bytes, ignored);
    // The first decoder's reason is kept only when it recognised a PNG or JPEG; otherwise WebP was
    // tried as well and the general message is the accurate one.
    if (!webp && why != nullptr)
        *why = reason.starts_with("PNG") || reason.starts_with("JPEG") ? reason : "not a PNG, JPEG or WebP picture";
    return webp;
}

// The characters EscapeURL leaves as they are. The range from the apostrophe to the full stop also
// takes in the parentheses, asterisk, plus, comma and hyphen; the slash comes right after it and
// is escaped.
bool ShouldKeep(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= '\'' && c <= '.') ||
           c == '!' || c == '"' || c == '_' || c == 127;
}

} // namespace

const char* AssetsManager::ErrorName(Error error) {
    switch (error) {
    case Error::INVALID_CONNECTION:
        return "INVALID_CONNECTION";
    case Error::QUEUE_IS_FULL:
        return "QUEUE_IS_FULL";
    case Error::NOT_ENOUGH_DISK_SPACE:
        return "NOT_ENOUGH_DISK_SPACE";
    case Error::DISK_WRITE_ERROR:
        return "DISK_WRITE_ERROR";
    }
    // Reached only by a value without a case above.
    return "INVALID_CONNECTION";
}

AssetsManager* AssetsManager::Instance() {
    return instance.Get();
}

void AssetsManager::Awake() {
    instance = this;
    // Messages of the zip plugin find this object by its name.
    GetObject().SetName("AssetsManager");
    // The handler holds a handle and tests it, so a message that comes after this object's end is
    // dropped.
    ReceiveMessage("UnzipProgressCallback", [self = Engine::Handle<AssetsManager>(this)](std::string_view message) {
        if (self) self->UnzipProgressCallback(message);
    });
    Initialize();
}

// May run again: the preferences are loaded only the first time, so versions recorded but not yet
// saved survive, while the paths and the server address are worked out anew. ResetDataPath comes
// before the clearing of leftovers so that dataPath is already set by then.
void AssetsManager::Initialize() {
    if (!prefs_) prefs_ = std::make_unique<Prefs::Data>(Prefs::Load(STORE));
    Engine::Runtime& runtime = Engine::Runtime::Current();
    streamingPath = runtime.Assets().Root().string();
    const fs::path cache = runtime.GetPlatform().CacheFolder() / CACHE_FOLDER;
    std::error_code error;
    fs::create_directories(cache, error);
    cachePath = cache.string();
    ResetDataPath();
    ClearUnpackLeftovers();
    SetDownloadsInProgress(0);
    const StoreHost* host = StoreHost::Instance();
    url = host ? host->Url() + "/" + host->StoreName() : std::string();
}

// The second storage folder is taken only when the user chose external storage and there is one;
// with a single folder that one serves despite the choice, and with none the platform's data
// folder does. Missing preferences count as internal storage.
void AssetsManager::ResetDataPath() {
    const std::vector<std::string> folders = DiskUtils2::GetFilesPaths();
    const Preferences* preferences = Preferences::Instance();
    const bool external = preferences && preferences->UseExternalStorage();
    fs::path folder = Engine::Runtime::Current().GetPlatform().DataFolder();
    if (folders.size() >= 2 && external)
        folder = folders[1];
    else if (!folders.empty())
        folder = folders[0];
    folder /= FILES_FOLDER;
    std::error_code error;
    fs::create_directories(folder, error);
    // Book folders are appended to it directly.
    dataPath = folder.string() + "/";
}

// The device is kept awake while the count is above zero and follows the system's sleep setting
// again at zero. An unchanged count returns early, without a call to the platform.
void AssetsManager::SetDownloadsInProgress(int value) {
    if (value == _downloadsInProgress) return;
    _downloadsInProgress = std::abs(value);
    Engine::Runtime::Current().GetPlatform().SetSleepTimeout(
        _downloadsInProgress > 0 ? Engine::Platform::NEVER_SLEEP : Engine::Platform::SYSTEM_SLEEP_SETTING);
}

void AssetsManager::OnDisable() {
    // Versions queued by the pool must reach prefs_ before the save; otherwise a file already
    // written would have no recorded version at the next start.
    RecordWrittenFiles();
    prefs_->TrySave();
}

// The queue is emptied on pausing and on resuming alike, but the save is made only on pausing.
void AssetsManager::OnPause(bool paused) {
    RecordWrittenFiles();
    if (paused) prefs_->TrySave();
}

void AssetsManager::OnQuit() {
    RecordWrittenFiles();
    prefs_->TrySave();
}

// Joins a relative path to a folder, part by part, or gives nothing when it could leave the
// folder. "/covers/a.png" has an empty first part, which is skipped, so the leading slash cannot
// replace the folder. Any ".." is refused, even in "a/../b" which would stay inside, and so is a
// zero byte. A path that names only the folder itself, such as "" or "./", gives nothing too.
std::optional<fs::path> AssetsManager::Inside(const fs::path& folder, std::string_view relative) {
    fs::path path = folder;
    std::size_t start = 0;
    // Equality is allowed so that the last part is handled: without a further slash, end is the
    // text's size and start then becomes one more, which ends the loop.
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string_view part = relative.substr(start, end - start);
        if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
        if (!part.empty() && part != ".") path /= std::string(part);
        start = end + 1;
    }
    if (path == folder) return std::nullopt;
    return path;
}

void AssetsManager::LoadData(OnCatalogue onUpdate) {
    StartRoutine(LoadDataRoutine(std::move(onUpdate)));
}

// Fetches the small time stamp first and the catalogue only when the stamp differs from the stored
// one. Each other outcome, being offline included, falls back to LoadLocalData. onUpdate is called
// without a test, so it must be callable; its second argument is true only for a catalogue that
// has just come from the server.
Engine::Routine AssetsManager::LoadDataRoutine(OnCatalogue onUpdate) {
    const std::string suffix = "?t=" + Ticks();
    if (!Connectivity::InternetAvailable()) {
        LoadLocalData(std::move(onUpdate));
        co_return;
    }
    // The awaited routine returns no value, so its callback leaves the finished request in this
    // shared holder. It stays null when no request was made.
    auto stamp = std::make_shared<std::shared_ptr<WebRequest>>();
    co_await LoadRemoteCoroutine(
        url + "/" + TIME_STAMP_FILE + suffix, [stamp](std::shared_ptr<WebRequest> done) { *stamp = std::move(done); },
        MAX_TIME_STAMP);
    const fs::path stored = fs::path(dataPath) / TIME_STAMP_FILE;
    // A missing stored stamp reads as empty text, so any non-empty stamp from the server then
    // leads to a fetch.
    if (!*stamp || !(*stamp)->Succeeded() ||
        (*stamp)->Text() == ReadText(stored, MAX_TIME_STAMP).value_or(std::string())) {
        LoadLocalData(std::move(onUpdate));
        co_return;
    }
    const std::string time((*stamp)->Text());
    auto catalogue = std::make_shared<std::shared_ptr<WebRequest>>();
    co_await LoadRemoteCoroutine(
        url + "/" + CATALOGUE_FILE + suffix,
        [catalogue](std::shared_ptr<WebRequest> done) { *catalogue = std::move(done); }, MAX_CATALOGUE);
    std::shared_ptr<Structure::Data> data;
    // Parsed before anything is written, so a damaged answer never overwrites the stored
    // catalogue.
    if (*catalogue && (*catalogue)->Succeeded()) data = Structure::Data::Parse((*catalogue)->Body());
    if (!data) {
        // Nothing usable came: what the device has stays current, and the time stamp is not taken.
        LoadLocalData(std::move(onUpdate));
        co_return;
    }
    // The time stamp follows the catalogue that it stamps, so that a failure in between fetches again next time.
    if (Write(fs::path(dataPath) / CATALOGUE_FILE, (*catalogue)->Body())) Write(stored, time);
    onUpdate(data, true);
}

// With a readable stored catalogue onUpdate runs before this returns; with the packed one it runs
// later, when the request is done. Callers must cope with both orders.
void AssetsManager::LoadLocalData(OnCatalogue onUpdate) {
    const fs::path packed = fs::path(streamingPath) / CATALOGUE_FILE;
    const fs::path stored = fs::path(dataPath) / CATALOGUE_FILE;
    Engine::Log::Info("Catalogue: packed {}, stored {}", packed.string(), stored.string());
    if (fs::exists(stored)) {
        const auto bytes = ReadFile(stored, MAX_CATALOGUE);
        if (auto data = bytes ? Structure::Data::Parse(*bytes) : nullptr) {
            onUpdate(data, false);
            return;
        }
        // A stored catalogue that does not read is dropped with its time stamp, so that the next refresh fetches
        // a new one; meanwhile the packed one serves.
        Engine::Log::Warning("Catalogue: the stored copy does not read; it is dropped");
        std::error_code error;
        fs::remove(stored, error);
        fs::remove(fs::path(dataPath) / TIME_STAMP_FILE, error);
    }
    LoadDataAndroid(packed.string(), std::move(onUpdate));
}

// Reads the packed catalogue through a request instead of the file system. onUpdate is called even
// on failure, then with null data.
void AssetsManager::LoadDataAndroid(const std::string& path, OnCatalogue onUpdate) {
    auto request = WebRequest::Get(WebRequest::FileUrl(path));
    request->SetBodyLimit(MAX_CATALOGUE);
    StartRoutine(MakeServerRequest(request, [onUpdate = std::move(onUpdate)](const std::shared_ptr<WebRequest>& done) {
        std::shared_ptr<Structure::Data> data;
        if (done && done->Succeeded()) data = Structure::Data::Parse(done->Body());
        onUpdate(data, false);
    }));
}

// Sends one request and waits for it, without a slot or a retry. The callback gets the request
// whether or not it succeeded, so it has to test Succeeded itself.
Engine::Routine AssetsManager::MakeServerRequest(std::shared_ptr<WebRequest> request, OnFetched onComplete) {
    request->Send(Engine::Runtime::Current().Net());
    co_await request;
    if (onComplete) onComplete(request);
}

void AssetsManager::LoadRemote(const std::string& path, OnFetched onComplete) {
    StartRoutine(LoadRemoteCoroutine(path, std::move(onComplete)));
}

// Fetches a local path, a "jar:" address or a network address. Only the last kind takes a slot, is
// repeated and heeds `wanted`. The callback gets null when the caller lost interest before the
// first request; otherwise it gets the last request made, which may have failed.
Engine::Routine AssetsManager::LoadRemoteCoroutine(std::string path, OnFetched onComplete, std::size_t limit,
                                                   std::function<bool()> wanted) {
    const auto unwanted = [&wanted] { return wanted && !wanted(); };
    std::string location = path;
    bool network = false;
    if (path.starts_with('/') || (path.size() > 1 && path[1] == ':')) {
        location = WebRequest::FileUrl(path);
    } else if (path.starts_with("jar:")) {
        // The search resumes at the same place after each replacement, so longer runs shrink too:
        // "assets///a" becomes "assets//a" and then "assets/a".
        for (auto at = location.find("assets//"); at != std::string::npos; at = location.find("assets//", at))
            location.replace(at, 8, "assets/");
    } else {
        network = true;
    }
    if (!network) {
        auto request = WebRequest::Get(location);
        request->SetBodyLimit(limit);
        co_await MakeServerRequest(request, std::move(onComplete));
        co_return;
    }

    // Waits frame by frame for a free slot. Interest is tested on each pass, so a fetch nobody
    // wants leaves the queue without ever taking a slot.
    while (activeLoadingCount >= MAX_NETWORK_SLOTS) {
        if (unwanted()) {
            if (onComplete) onComplete(nullptr);
            co_return;
        }
        co_await Engine::NextFrame{};
    }
    // The slot goes back however this ends, the owner's end included.
    ++activeLoadingCount;
    struct Slot {
        Engine::Handle<AssetsManager> owner;
        // The handle is tested because the routine's frame may be destroyed when its owner is
        // already gone, and there is then no count to lower.
        ~Slot() {
            if (owner) --owner->activeLoadingCount;
        }
    } slot{this};
    std::shared_ptr<WebRequest> request;
    for (int attempt = 0; attempt < FETCH_ATTEMPTS; ++attempt) {
        if (unwanted()) break;
        request = WebRequest::Get(location);
        request->SetBodyLimit(limit);
        request->Send(Engine::Runtime::Current().Net());
        co_await request;
        // Stops on success or on an answer that a repeat would not change; other failures use up
        // the remaining attempts.
        if (request->Succeeded() || Refused(*request)) break;
    }
    if (onComplete) onComplete(request);
}

void AssetsManager::Load(const std::string& serverURl, const std::string& file, int version, OnFetched onComplete,
                         bool forceReload, bool useTime, bool ignoreStreamingPath) {
    StartRoutine(LoadRoutine(serverURl, file, version, std::move(onComplete),
                             FetchRules{forceReload, useTime, ignoreStreamingPath}, {}));
}

void AssetsManager::Load(const std::string& file, int version, OnFetched onComplete, bool forceReload,
                         bool ignoreStreamingPath) {
    Load(url, file, version, std::move(onComplete), forceReload, true, ignoreStreamingPath);
}

void AssetsManager::Load(const std::string& path, int version, OnTexture onTexture, bool forceReload,
                         bool ignoreStreamingPath, std::function<void()> onFailed) {
    // Decoded once: the check that lets the bytes into the cache keeps the picture for the texture.
    auto picture = std::make_shared<std::optional<Engine::Image>>();
    // LoadRoutine calls this only for a non-empty body that is meant for the cache. Bytes that do
    // not decode are thus never cached as a picture.
    auto decodes = [picture](const WebRequest& request) {
        *picture = DecodePicture(request.Body());
        return picture->has_value();
    };
    auto deliver = [picture, onTexture = std::move(onTexture),
                    onFailed = std::move(onFailed)](const std::shared_ptr<WebRequest>& request) {
        std::shared_ptr<Engine::Texture> texture;
        if (request) {
            // Empty when the file came from the cache or the package, where the check above was
            // not made; the bytes are decoded here instead.
            if (!*picture) *picture = DecodePicture(request->Body());
            if (*picture) texture = Engine::Texture::FromImage(**picture);
        }
        if (!texture) {
            if (onFailed) onFailed();
            return;
        }
        texture->SetWrap(Engine::WrapMode::Clamp);
        if (onTexture) onTexture(texture);
    };
    StartRoutine(LoadRoutine(url, path, version, std::move(deliver), FetchRules{forceReload, true, ignoreStreamingPath},
                             decodes));
}

// Runs when the last holder lets go, whether the decode failed, was dropped or finished. If
// nothing was written, the earlier version is queued again: with 3 recorded and version 4 failing
// to decode, the path returns to 3. Without an earlier version there is nothing to restore.
AssetsManager::CacheSettling::~CacheSettling() {
    if (written || !kept) return;
    const std::scoped_lock lock(files->lock);
    files->files.emplace_back(path, *kept);
}

void AssetsManager::CacheSettling::Write(std::span<const std::uint8_t> bytes) {
    // Two pictures of one path must not share the temporary file of the save, and their versions are recorded in
    // the order their files were written.
    static std::mutex saving;
    const std::scoped_lock lock(saving);
    // The qualified name is needed, as this method hides the free function. A failed write leaves
    // `written` false, so the destructor puts the earlier version back.
    if (!BookStore::Write(file, bytes)) return;
    written = true;
    // Taken only after the disk write, so the main thread, which needs this lock in
    // RecordWrittenFiles, is never held up by the disk.
    const std::scoped_lock record(files->lock);
    files->files.emplace_back(path, version);
}

// Moves the pool's finished versions into prefs_, on the main thread. The list is swapped out
// under the lock and recorded after its release. When a path occurs twice, the later entry wins,
// which matches the file written last.
void AssetsManager::RecordWrittenFiles() {
    std::vector<std::pair<std::string, std::int32_t>> files;
    {
        const std::scoped_lock lock(written_->lock);
        files.swap(written_->files);
    }
    for (const auto& [file, version] : files)
        prefs_->Set(file, version);
}

// Chooses a source in this order: the cached file of the wanted version, the packed copy, the
// server. A forced reload goes straight to the server. onComplete gets null for a refused path or
// a failed fetch, so a request it does get has succeeded.
Engine::Routine AssetsManager::LoadRoutine(std::string serverURl, std::string file, int version, OnFetched onComplete,
                                           FetchRules rules, std::function<bool(const WebRequest&)> cacheable) {
    // Done first, so that a file the pool has just written is found in the cache by the version
    // test below.
    RecordWrittenFiles();
    const auto cached = Inside(cachePath, file);
    if (!cached) {
        Engine::Log::Warning("Load remote file: refused \"{}\", which leaves the store's folder", file);
        if (onComplete) onComplete(nullptr);
        co_return;
    }
    const std::string packed = streamingPath + "/" + file;
    std::string location = serverURl + file;
    bool toCache = true;
    // A name the disk cannot hold (a book key of hundreds of letters) is neither cached nor packed: the server has it.
    std::error_code error;
    if (rules.forceReload) {
        toCache = true;
    } else if (prefs_->Get<std::int32_t>(file, 0) == version && fs::exists(*cached, error)) {
        // A cached or packed file is not written to the cache again, hence toCache is false here
        // and in the last branch.
        location = cached->string();
        toCache = false;
    } else if (packed.find("://") != std::string::npos) {
        // A packed copy inside the app's package: read it as it is, else fall back to the server.
        auto inPackage = std::make_shared<std::shared_ptr<WebRequest>>();
        co_await LoadRemoteCoroutine(packed,
                                     [inPackage](std::shared_ptr<WebRequest> done) { *inPackage = std::move(done); });
        if (*inPackage && (*inPackage)->Succeeded()) {
            if (onComplete) onComplete(*inPackage);
            co_return;
        }
    } else if (!Inside(streamingPath, file) || !fs::is_regular_file(packed, error) || rules.ignoreStreamingPath) {
        // Neither cached nor packed: the server's address stays, with the time added on request.
        // The cache entry is still named by `file`, without the query.
        if (rules.useTime) location += "?t=" + Ticks();
    } else {
        location = packed;
        toCache = false;
    }
    Engine::Log::Info("Load remote file: {}", location);
    auto fetched = std::make_shared<std::shared_ptr<WebRequest>>();
    co_await LoadRemoteCoroutine(
        location, [fetched](std::shared_ptr<WebRequest> done) { *fetched = std::move(done); }, MAX_REMOTE_FILE,
        rules.wanted);
    const std::shared_ptr<WebRequest>& request = *fetched;
    if (!request || !request->Succeeded()) {
        if (onComplete) onComplete(nullptr);
        co_return;
    }
    // `cacheable` is asked last, only when the bytes would otherwise be stored. LoadPicture relies
    // on this: its check being called at all tells it that the file came from the server.
    if (toCache && !request->Body().empty() && (!cacheable || cacheable(*request)))
        StoreInCache(file, version, request->Body());
    if (onComplete) onComplete(request);
}

// The file goes first and its version second: if the write fails, the new version is not recorded
// for bytes that are not there.
void AssetsManager::StoreInCache(const std::string& file, int version, std::span<const std::uint8_t> bytes) {
    const auto cached = Inside(cachePath, file);
    if (cached && Write(*cached, bytes)) prefs_->Set(file, static_cast<std::int32_t>(version));
}

// Fetches on the main thread, then decodes and caches on the pool. The caller must keep the
// returned wait: the routine holds it only weakly, so letting it go cancels a queued fetch and
// drops an arriving one without calling onTexture. Failures otherwise reach onTexture as null.
std::shared_ptr<AssetsManager::PictureWait> AssetsManager::LoadPicture(const std::string& path, int version,
                                                                       OnTexture onTexture, bool ignoreStreamingPath,
                                                                       glm::ivec2 size) {
    auto wait = std::make_shared<PictureWait>();
    // The routine only notes that it would cache the bytes: the pool writes them once they decoded, so that the
    // main thread never waits for the disk.
    auto wouldCache = std::make_shared<bool>(false);
    auto cacheable = [wouldCache](const WebRequest&) {
        *wouldCache = true;
        // Returning false keeps LoadRoutine from storing the bytes itself on the main thread.
        return false;
    };
    auto fetched = [self = Engine::Handle<AssetsManager>(this), weak = std::weak_ptr<PictureWait>(wait), path, version,
                    wouldCache, size, onTexture = std::move(onTexture)](const std::shared_ptr<WebRequest>& request) {
        const std::shared_ptr<PictureWait> waiting = weak.lock();
        if (!waiting || !self) return;
        if (!request) {
            if (onTexture) onTexture(nullptr);
            return;
        }
        // Shared by the pool's decode and the delivery on the main thread; neither changes it.
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(request->Body());
        std::shared_ptr<CacheSettling> settling;
        if (const std::optional<fs::path> cached = *wouldCache ? Inside(self->cachePath, path) : std::nullopt) {
            // The file may be replaced from now on: no version vouches for it until the pool is done with the bytes.
            settling = std::make_shared<CacheSettling>(self->written_, *cached, path, version);
            // The key is tested first so that a recorded version 0 differs from no record; only a
            // real record is put back later.
            if (self->prefs_->HasKey(path)) settling->kept = self->prefs_->Get<std::int32_t>(path, 0);
            self->prefs_->DeleteKey(path);
        }
        waiting->decoding = Engine::PictureLoader::Current().Decode(
            path,
            [bytes, size, settling](std::string& why) {
                // Runs on the pool, so it uses only what it has captured and never this object or
                // prefs_. The bytes are cached only after they have decoded, and as they came, not
                // at the reduced size.
                auto picture = DecodePicture(*bytes, &why, size);
                if (picture && settling) settling->Write(*bytes);
                return picture;
            },
            [self, onTexture](const std::shared_ptr<Engine::Texture>& texture) {
                // Done before the texture is looked at, so that the version, new or restored, is
                // taken over after a failed decode as well.
                if (self) self->RecordWrittenFiles();
                if (!texture) {
                    if (onTexture) onTexture(nullptr);
                    return;
                }
                texture->SetWrap(Engine::WrapMode::Clamp);
                if (onTexture) onTexture(texture);
            },
            size);
    };
    // Once the wait is let go, a fetch still queued is not sent.
    auto wanted = [weak = std::weak_ptr<PictureWait>(wait)] { return !weak.expired(); };
    StartRoutine(LoadRoutine(url, path, version, std::move(fetched),
                             FetchRules{false, true, ignoreStreamingPath, std::move(wanted)}, std::move(cacheable)));
    return wait;
}

// Asks the server named by an environment variable for the time in seconds. An unset or empty
// variable calls onFail at once, before this returns; otherwise one of the two callbacks runs when
// the request is done.
void AssetsManager::GetCurrentTimestamp(const std::function<void(double)>& onTimestamp,
                                        const std::function<void()>& onFail) {
    const char* server = std::getenv(TIMESTAMP_SERVER_VARIABLE);
    if (server == nullptr || *server == '\0') {
        if (onFail) onFail();
        return;
    }
    auto request = WebRequest::Get(std::string(server) + "/timestamp?t=" + Ticks());
    request->SetBodyLimit(MAX_TIME_STAMP);
    StartRoutine(MakeServerRequest(request, [onTimestamp, onFail](const std::shared_ptr<WebRequest>& done) {
        double seconds = 0.0;
        const std::string_view text = done ? done->Text() : std::string_view();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The number must fill the whole answer: "1700000000.5" passes, while the same text
        // followed by a line break or a unit counts as a failure.
        if (done && done->Succeeded() && !text.empty() && error == std::errc{} && end == text.data() + text.size()) {
            if (onTimestamp) onTimestamp(seconds);
        } else if (onFail) {
            onFail();
        }
    }));
}

// Escapes text character by character after decoding its UTF-8: "a b/c" becomes "a+b%2Fc".
std::string AssetsManager::EscapeURL(std::string_view text) {
    std::string escaped;
    for (const auto& decoded : Engine::DecodeUtf8(text)) {
        const char32_t c = decoded.code;
        if (ShouldKeep(c)) {
            escaped += static_cast<char>(c);
        } else if (c == ' ') {
            escaped += '+';
        } else if (c <= 0xFF) {
            // A character up to U+00FF is written as its code, not as its UTF-8 bytes: U+00E9
            // gives "%E9". Above that the bytes are used, so U+20AC gives "%E2%82%AC".
            escaped += fmt::format("%{:02X}", static_cast<unsigned>(c));
        } else {
            // Beyond the range the rule covers: each byte of the character's UTF-8 form.
            std::string bytes;
            Engine::AppendUtf8(c, bytes);
            for (const char byte : bytes)
                escaped += fmt::format("%{:02X}", static_cast<unsigned char>(byte));
        }
    }
    return escaped;
}

} // namespace BookStore
