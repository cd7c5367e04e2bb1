// The book side of the asset manager: where books live, and the pipeline that downloads and unpacks one.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Platform.h"
#include "foundation/helpers/DiskUtils2.h"
#include "foundation/log/NDebug.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/Preferences.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <span>
#include <unistd.h>

namespace BookStore {
namespace {

namespace fs = std::filesystem;
using Engine::WebRequest;
using Outcome = AssetsManager::Outcome;

constexpr float BYTES_PER_MIB = 1048576.0f;
// How far the archive's size in a range reply may stand from the size its room was checked for: the check keeps it
// in MiB as a float, which holds a few hundred bytes' slack at the largest archives.
constexpr float SIZE_TOLERANCE_MIB = 1.0f / 1024.0f;
// The unpack target of a book folder; book folders end in the language, so no book folder ends in this.
constexpr std::string_view UNPACK_SUFFIX = "-tmp";
constexpr int HTTP_PARTIAL_CONTENT = 206;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// A book key names one folder: it may not hold a separator or a NUL byte, nor be empty.
bool IsPlainName(std::string_view key) {
    return !key.empty() && key.find('/') == std::string_view::npos && key.find('\0') == std::string_view::npos;
}

// Parses "bytes FIRST-LAST/TOTAL".
struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t total = 0;
};

std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<ContentRange> ParseContentRange(std::string_view header) {
    constexpr std::string_view prefix = "bytes ";
    if (!header.starts_with(prefix)) return std::nullopt;
    header.remove_prefix(prefix.size());
    const auto dash = header.find('-');
    const auto slash = header.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
    const auto first = Number(header.substr(0, dash));
    const auto last = Number(header.substr(dash + 1, slash - dash - 1));
    const auto total = Number(header.substr(slash + 1));
    if (!first || !last || !total || *last < *first || *last >= *total) return std::nullopt;
    return ContentRange{*first, *last, *total};
}

bool RemoveTree(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) Engine::Log::Error("Cannot remove {}: {}", path.string(), error.message());
    return !error;
}

std::string FailureText(const WebRequest& request) {
    return request.Error().empty() ? fmt::format("HTTP {}", request.StatusCode()) : request.Error();
}

// A transfer of the download that failed is logged; the attempt fails and the next one tries again.
bool Answered(const WebRequest& request) {
    if (!request.Succeeded()) Engine::Log::Info("Download: {}: {}", request.Url(), FailureText(request));
    return request.Succeeded();
}

// The archive's whole size from the probe's "Content-Range". A server that does not answer ranges gives nothing
// and a completed transfer: what the archive file holds is left to the unpacking to judge. A size that is no
// positive 32-bit number gives nothing and fails the attempt.
std::optional<std::uint64_t> ArchiveSize(const WebRequest& probe, Outcome& outcome) {
    const auto probed = probe.ResponseHeader("Content-Range");
    if (!probed || !probed->starts_with("bytes 0-")) {
        outcome = Outcome::Completed;
        return std::nullopt;
    }
    const auto slash = probed->find('/');
    const auto total =
        Number(slash == std::string::npos ? std::string_view() : std::string_view(*probed).substr(slash + 1));
    if (!total || *total == 0 || *total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        Engine::Log::Info("Download: {}: no usable size in \"{}\"", probe.Url(), *probed);
        return std::nullopt;
    }
    return total;
}

// Only the bytes asked for, where they were asked for, go into the archive.
bool IsRangeAskedFor(const WebRequest& chunk, std::uint64_t position, std::uint64_t total) {
    const auto header = chunk.ResponseHeader("Content-Range").value_or("");
    const auto range = ParseContentRange(header);
    const std::size_t length = chunk.Body().size();
    if (chunk.StatusCode() == HTTP_PARTIAL_CONTENT && range && range->first == position && range->total == total &&
        length != 0 && length == range->last - range->first + 1)
        return true;
    Engine::Log::Info("Download: {}: not the range asked for (HTTP {}, \"{}\", {} bytes)", chunk.Url(),
                      chunk.StatusCode(), header, length);
    return false;
}

// Appends a chunk to the archive at `position`, its end. Whole chunks only: what a failed write left half done is
// cut off again, and the failure says whether the disk is full.
std::optional<Outcome> AppendChunk(std::FILE* file, std::span<const std::uint8_t> bytes, std::uint64_t position,
                                   const fs::path& archive) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0) return std::nullopt;
    const int reason = errno;
    std::fflush(file);
    if (::ftruncate(::fileno(file), static_cast<off_t>(position)) != 0)
        Engine::Log::Error("Download: cannot cut {} back: {}", archive.string(), std::strerror(errno));
    Engine::Log::Error("Download: cannot write {}: {}", archive.string(), std::strerror(reason));
    return reason == ENOSPC || reason == EDQUOT ? Outcome::OutOfSpace : Outcome::Failed;
}

} // namespace

// One download: its book, its places, its handlers, and whether it has ended (each ends exactly once).
struct AssetsManager::Pipeline {
    Structure::BookPtr book;
    fs::path folder;
    fs::path archive;
    fs::path target;
    std::string archiveUrl;
    std::string versionKey;
    std::string progressKey;
    OnBookProgress onProgress;
    OnBook onSuccess;
    OnBookFail onFail;
    OnBook onCancel;
    std::shared_ptr<CancelTable> cancel = std::make_shared<CancelTable>();
    bool ended = false;
    // The archive's size in MiB that the room on the disk was checked against; negative when none was known.
    float checkedMiB = -1.0f;
};

std::string AssetsManager::GetBookPath(const std::string& key) const {
    if (!IsPlainName(key)) return {};
    return dataPath + key + "-" + UserPreferences::LANGUAGE;
}

std::string AssetsManager::GetBookPath(const Structure::BookPtr& book) const {
    return book ? GetBookPath(book->key) : std::string();
}

std::string AssetsManager::GetBookStreamingPath(const Structure::BookPtr& book) const {
    if (!book || !IsPlainName(book->key)) return {};
    return streamingPath + "/files/" + book->key + "-" + UserPreferences::LANGUAGE;
}

bool AssetsManager::HasBookStreamingAssetsData(const Structure::BookPtr& book) const {
    return book && std::ranges::find(streamingAssetsBooks, book->key) != streamingAssetsBooks.end();
}

bool AssetsManager::IsBookDownloaded(const Structure::BookPtr& book) const {
    if (!book) return false;
    const std::string folder = GetBookPath(book);
    std::error_code error;
    if (!folder.empty() && book->DownloadedVersion() == book->version && fs::is_directory(folder, error)) return true;
    return HasBookStreamingAssetsData(book);
}

bool AssetsManager::IsBookNeedToUpdate(const Structure::BookPtr& book) const {
    if (!book || HasBookStreamingAssetsData(book)) return false;
    const std::string folder = GetBookPath(book);
    std::error_code error;
    return !folder.empty() && book->DownloadedVersion() != book->version && fs::is_directory(folder, error);
}

bool AssetsManager::HasDownloadedContent(const Structure::BookPtr& book) const {
    const std::string folder = GetBookPath(book);
    std::error_code error;
    return !folder.empty() && (fs::exists(folder, error) || fs::exists(folder + ".zip", error));
}

bool AssetsManager::IsPartiallyDownloaded(const Structure::BookPtr& book) const {
    const std::string folder = GetBookPath(book);
    std::error_code error;
    // The store's record first: each item of the shelf asks as it is bound, and most never began a download.
    return !folder.empty() && prefs_->Get<std::int32_t>("downloading-version-" + book->key, 0) == book->version &&
           fs::exists(folder + ".zip", error);
}

float AssetsManager::PartiallyDownloadedProgress(const Structure::BookPtr& book) const {
    if (!book) return 0.0f;
    return prefs_->Get<float>("downloading-version-" + book->key + "-progress", 0.0f);
}

void AssetsManager::DeleteBook(const Structure::BookPtr& book) {
    const std::string folder = GetBookPath(book);
    if (folder.empty()) return;
    RemoveTree(folder);
    std::error_code error;
    fs::remove(folder + ".zip", error);
    prefs_->Set("downloading-version-" + book->key + "-progress", 0.0f);
}

std::optional<std::uint64_t> AssetsManager::FreeBytes() const {
    const Preferences* preferences = Preferences::Instance();
    if (preferences && preferences->UseExternalStorage()) {
        const std::int64_t bytes = DiskUtils2::GetFreeDiskSpace(dataPath);
        if (bytes < 0) return std::nullopt;
        return static_cast<std::uint64_t>(bytes);
    }
    return Engine::Runtime::Current().GetPlatform().FreeSpace(dataPath);
}

void AssetsManager::ClearUnpackLeftovers() {
    // What an unpacking or an update killed half way left behind; nothing unpacks yet when the service starts.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dataPath, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(UNPACK_SUFFIX) && entry.is_directory(error) && !unpacking_.contains(entry.path())) {
            Engine::Log::Info("Download: clearing the unpacking left in {}", entry.path().string());
            RemoveTree(entry.path());
        }
    }
}

bool AssetsManager::HasRoomFor(std::uint64_t bytes) const {
    const auto free = FreeBytes();
    return free && *free >= bytes;
}

bool AssetsManager::HasSpaceForBook(float delta) const {
    if (downloadingBookSize == -1.0f) return false;
    const auto free = FreeBytes();
    const float freeMiB = free ? std::trunc(static_cast<float>(*free) / BYTES_PER_MIB) : -1.0f;
    return freeMiB >= downloadingBookSize * delta;
}

Engine::Routine AssetsManager::GetWebAssetSize(std::string address, bool inBytes, std::shared_ptr<float> size) {
    auto request = WebRequest::Head(address);
    request->Send(Engine::Runtime::Current().Net());
    co_await request;
    const auto length = request->Succeeded() ? request->ResponseHeader("Content-Length") : std::nullopt;
    const auto bytes = length ? Number(*length) : std::nullopt;
    if (!bytes) {
        Engine::Log::Error("getWebAssetSize: {}: {}", address, FailureText(*request));
        *size = -1.0f;
        co_return;
    }
    *size = inBytes ? static_cast<float>(*bytes) : static_cast<float>(*bytes) / BYTES_PER_MIB;
}

void AssetsManager::DownloadBook(const Structure::BookPtr& book, const std::string& link, OnBookProgress onProgress,
                                 OnBook onSuccess, OnBookFail onFail, OnBook onCancel, Cancel& cancelCallback) {
    cancelCallback = {};
    auto pipeline = std::make_shared<Pipeline>();
    pipeline->book = book;
    const std::string folder = GetBookPath(book);
    pipeline->versionKey = "downloading-version-" + (book ? book->key : std::string());
    pipeline->progressKey = pipeline->versionKey + "-progress";
    if (onProgress) onProgress(book, prefs_->Get<float>(pipeline->progressKey, 0.0f));
    if (_downloadsInProgress >= SIMULTANEOUS_DOWNLOADS_COUNT) {
        if (onFail) onFail(book, Error::QUEUE_IS_FULL);
        return;
    }
    if (folder.empty()) {
        Engine::Log::Warning("Download: refused the book key \"{}\", which names no folder", book ? book->key : "");
        if (onFail) onFail(book, Error::INVALID_CONNECTION);
        return;
    }
    pipeline->folder = folder;
    pipeline->archive = folder + ".zip";
    pipeline->target = folder + std::string(UNPACK_SUFFIX);
    pipeline->onProgress = std::move(onProgress);
    pipeline->onSuccess = std::move(onSuccess);
    pipeline->onFail = std::move(onFail);
    pipeline->onCancel = std::move(onCancel);

    SetDownloadsInProgress(_downloadsInProgress + 1);
    downloadingBook = book;
    // The old folder goes before the new version is recorded, so that old content never passes as current.
    std::error_code error;
    if (fs::exists(pipeline->folder, error) && !RemoveTree(pipeline->folder)) {
        SetDownloadsInProgress(_downloadsInProgress - 1);
        downloadingBook = nullptr;
        if (pipeline->onFail) pipeline->onFail(book, Error::INVALID_CONNECTION);
        return;
    }
    book->SetDownloadedVersion(book->version);
    // A partial archive of another version is never resumed.
    if (fs::exists(pipeline->archive, error) && prefs_->Get<std::int32_t>(pipeline->versionKey, 0) != book->version)
        fs::remove(pipeline->archive, error);
    prefs_->Set(pipeline->versionKey, static_cast<std::int32_t>(book->version));
    prefs_->TrySave();
    cancelCallback = [table = pipeline->cancel] { table->cancel = true; };
    book->SetIsLowQuality(true);
    pipeline->archiveUrl = url + link + (book->is_webp ? "" : "android-") + UserPreferences::LANGUAGE + "-lowres.zip";
    StartRoutine(DownloadBookRoutine(pipeline));
}

Engine::Routine AssetsManager::DownloadBookRoutine(std::shared_ptr<Pipeline> pipeline) {
    auto size = std::make_shared<float>(-1.0f);
    co_await GetWebAssetSize(pipeline->archiveUrl, false, size);
    downloadingBookSize = *size;
    pipeline->checkedMiB = *size;
    if (HasSpaceForBook(DELTA_RESERVED_SIZE)) {
        co_await DownloadZip(pipeline);
        co_return;
    }
    const Engine::Handle<AssetsManager> self(this);
    OnEnoughtSpace(
        [self, pipeline](float value) {
            if (self) self->prefs_->Set(pipeline->progressKey, value);
            if (pipeline->onProgress) pipeline->onProgress(pipeline->book, value);
        },
        [self, pipeline] {
            if (!self || pipeline->ended) return;
            pipeline->ended = true;
            self->SetDownloadsInProgress(self->_downloadsInProgress - 1);
            self->downloadingBook = nullptr;
            if (pipeline->onCancel) pipeline->onCancel(pipeline->book);
        },
        true);
}

bool AssetsManager::PrepareBookFolder(const Pipeline& pipeline) {
    std::error_code error;
    bool ok = true;
    if (fs::exists(pipeline.folder, error)) ok = RemoveTree(pipeline.folder) && ok;
    if (fs::exists(pipeline.target, error)) ok = RemoveTree(pipeline.target) && ok;
    return ok;
}

Engine::Routine AssetsManager::DownloadZip(std::shared_ptr<Pipeline> pipeline) {
    NDebug::Log("Download", pipeline->archiveUrl);
    const Engine::Handle<AssetsManager> self(this);
    auto progress = [self, pipeline](float value) {
        if (pipeline->ended) return;
        if (self) self->prefs_->Set(pipeline->progressKey, value);
        if (pipeline->onProgress) pipeline->onProgress(pipeline->book, value);
    };
    auto end = [self, pipeline](Outcome outcome) {
        if (!self || pipeline->ended) return;
        pipeline->ended = true;
        AssetsManager& manager = *self;
        if (outcome == Outcome::Completed) {
            manager.prefs_->DeleteKey(pipeline->versionKey);
            pipeline->book->SetDownloadedVersion(pipeline->book->version);
            manager.prefs_->TrySave();
        }
        manager.SetDownloadsInProgress(manager._downloadsInProgress - 1);
        if (manager.downloadingBook == pipeline->book) manager.downloadingBook = nullptr;
        if (outcome == Outcome::Completed && pipeline->onSuccess) pipeline->onSuccess(pipeline->book);
        if (outcome == Outcome::Failed && pipeline->onFail) pipeline->onFail(pipeline->book, Error::INVALID_CONNECTION);
        if (outcome == Outcome::Cancelled && pipeline->onCancel) pipeline->onCancel(pipeline->book);
    };
    auto outOfSpace = [this, progress, end] { OnEnoughtSpace(progress, [end] { end(Outcome::Cancelled); }, true); };

    // A cancelled download of this book may still be unpacking into the same folder.
    if (const auto running = unpacking_.find(pipeline->target); running != unpacking_.end()) {
        const std::shared_ptr<UnpackJob> job = running->second;
        co_await Engine::Until{[job] { return job->done.load(); }};
    }
    if (!PrepareBookFolder(*pipeline)) {
        end(Outcome::Failed);
        co_return;
    }
    auto outcome = std::make_shared<Outcome>(Outcome::Failed);
    co_await Download(pipeline, outcome);
    if (*outcome == Outcome::OutOfSpace) {
        outOfSpace();
        co_return;
    }
    if (*outcome != Outcome::Completed) {
        end(*outcome);
        co_return;
    }
    // What the archive says it holds decides before a byte is unpacked: a bad or oversized archive goes, and one
    // that would not fit waits for room without filling the disk first.
    const Engine::ZipExtractor::Survey survey = Engine::ZipExtractor::Inspect(pipeline->archive, BOOK_LIMITS);
    if (!survey.result.Ok()) {
        DropBadArchive(*pipeline, survey.result);
        end(Outcome::Failed);
        co_return;
    }
    if (!HasSpaceForBook(1.0f) || !HasRoomFor(survey.bytes)) {
        outOfSpace();
        PrepareBookFolder(*pipeline);
        co_return;
    }
    co_await UnzipCoroutine(pipeline, outcome);
    if (*outcome == Outcome::OutOfSpace) {
        outOfSpace();
        PrepareBookFolder(*pipeline);
        co_return;
    }
    if (*outcome == Outcome::Completed) {
        // The unpacked folder takes the book's place whole, in one rename; the archive goes only after that.
        std::error_code error;
        fs::rename(pipeline->target, pipeline->folder, error);
        if (error) {
            Engine::Log::Error("Download: cannot move {} into place: {}", pipeline->target.string(), error.message());
            RemoveTree(pipeline->target);
            *outcome = Outcome::Failed;
        } else {
            fs::remove(pipeline->archive, error);
        }
    }
    end(*outcome);
}

Engine::Routine AssetsManager::Download(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<Outcome> outcome) {
    for (int tries = DOWNLOAD_RETRIES;; --tries) {
        co_await DownloadCoroutine(pipeline, outcome);
        if (*outcome != Outcome::Failed || tries <= 0) co_return;
    }
}

Engine::Routine AssetsManager::AwaitTransfer(std::shared_ptr<WebRequest> request, std::shared_ptr<Pipeline> pipeline,
                                             std::function<void(const WebRequest&)> eachFrame) {
    request->Send(Engine::Runtime::Current().Net());
    while (!request->IsDone()) {
        co_await Engine::NextFrame{};
        if (pipeline->cancel->cancel) co_return;
        if (eachFrame) eachFrame(*request);
    }
}

Engine::Routine AssetsManager::DownloadCoroutine(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<Outcome> outcome) {
    *outcome = Outcome::Failed;
    auto probe = WebRequest::Get(pipeline->archiveUrl);
    probe->SetRange(0, PROBE_LAST_BYTE);
    // Its bytes are not used: a server that sends the whole archive instead is cut off after the headers.
    probe->SetBodyLimit(PROBE_LAST_BYTE + 1, WebRequest::BodyOverflow::Truncate);
    co_await AwaitTransfer(probe, pipeline, {});
    if (pipeline->cancel->cancel) {
        *outcome = Outcome::Cancelled;
        co_return;
    }
    if (!Answered(*probe)) co_return;
    const std::optional<std::uint64_t> total = ArchiveSize(*probe, *outcome);
    if (!total) co_return;
    // The room on the disk was checked for the size the server gave first; an archive that has grown since would
    // fill the disk beyond that check, so the attempt fails before a byte is written.
    if (pipeline->checkedMiB >= 0.0f &&
        std::abs((static_cast<float>(*total) / BYTES_PER_MIB) - pipeline->checkedMiB) > SIZE_TOLERANCE_MIB) {
        Engine::Log::Warning("Download: {}: the archive is {} bytes, not the {:.3f} MiB its size was checked for",
                             pipeline->archiveUrl, *total, pipeline->checkedMiB);
        co_return;
    }

    File file(std::fopen(pipeline->archive.c_str(), "ab"));
    if (!file) {
        Engine::Log::Error("Download: cannot open {}: {}", pipeline->archive.string(), std::strerror(errno));
        co_return;
    }
    std::error_code error;
    std::uint64_t position = fs::file_size(pipeline->archive, error);
    if (error) co_return;
    auto report = [this, pipeline](float transfer) {
        if (pipeline->ended) return;
        prefs_->Set(pipeline->progressKey, transfer * TRANSFER_SHARE);
        if (pipeline->onProgress) pipeline->onProgress(pipeline->book, transfer * TRANSFER_SHARE);
    };
    while (position < *total) {
        auto chunk = WebRequest::Get(pipeline->archiveUrl + "?index=" + std::to_string(position));
        chunk->SetRange(position, position + CHUNK_SIZE - 1);
        chunk->SetBodyLimit(CHUNK_SIZE);
        const std::uint64_t expected = std::min<std::uint64_t>(CHUNK_SIZE, *total - position);
        co_await AwaitTransfer(chunk, pipeline, [&](const WebRequest& running) {
            const Engine::TransferProgress received = running.DownloadProgress();
            if (received.total)
                report((static_cast<float>(position) + received.Fraction() * static_cast<float>(expected)) /
                       static_cast<float>(*total));
        });
        if (pipeline->cancel->cancel) {
            *outcome = Outcome::Cancelled;
            co_return;
        }
        if (!Answered(*chunk) || !IsRangeAskedFor(*chunk, position, *total)) co_return;
        if (const auto failure = AppendChunk(file.get(), chunk->Body(), position, pipeline->archive)) {
            *outcome = *failure;
            co_return;
        }
        position += chunk->Body().size();
    }
    report(1.0f);
    *outcome = Outcome::Completed;
}

Engine::Routine AssetsManager::UnzipCoroutine(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<Outcome> outcome) {
    std::error_code error;
    if (fs::exists(pipeline->target, error)) RemoveTree(pipeline->target);
    if (unzipProgressMap) unzipProgressMap->erase(pipeline->target.string());
    auto job = std::make_shared<UnpackJob>();
    job->target = pipeline->target;
    unpacking_[pipeline->target] = job;

    Engine::Runtime& runtime = Engine::Runtime::Current();
    runtime.Pool().Submit([job, archive = pipeline->archive, &runtime, object = GetObject().Name()] {
        const std::string folder = job->target.string();
        // The pool is drained before the runtime goes, so the runtime outlives every job.
        job->result = Engine::ZipExtractor::Extract(
            archive, job->target,
            [&](int percent) {
                runtime.PostMessage(object, "UnzipProgressCallback", folder + "|" + std::to_string(percent));
            },
            BOOK_LIMITS);
        job->failed = !job->result.Ok();
        job->done = true;
    });

    while (!job->done) {
        co_await Engine::EndOfFrame{};
        if (job->done) break;
        if (pipeline->cancel->cancel) {
            job->abandoned = true;
            *outcome = Outcome::Cancelled;
            co_return;
        }
        if (unzipProgressMap && !pipeline->ended) {
            const auto found = unzipProgressMap->find(pipeline->target.string());
            const float unpacked = found != unzipProgressMap->end() ? found->second : 0.0f;
            const float value = TRANSFER_SHARE + unpacked * (1.0f - TRANSFER_SHARE);
            prefs_->Set(pipeline->progressKey, value);
            if (pipeline->onProgress) pipeline->onProgress(pipeline->book, value);
        }
    }
    unpacking_.erase(pipeline->target);
    if (!job->failed) {
        if (!pipeline->ended) {
            prefs_->Set(pipeline->progressKey, 1.0f);
            if (pipeline->onProgress) pipeline->onProgress(pipeline->book, 1.0f);
        }
        *outcome = Outcome::Completed;
        co_return;
    }
    if (job->result.failure == Engine::ZipExtractor::Failure::WriteFailed) {
        // The archive is sound; it stays for the next attempt.
        Engine::Log::Error("Unzip: {}", job->result.message);
        RemoveTree(pipeline->target);
        *outcome = Outcome::OutOfSpace;
        co_return;
    }
    DropBadArchive(*pipeline, job->result);
    *outcome = Outcome::Failed;
}

void AssetsManager::DropBadArchive(const Pipeline& pipeline, const Engine::ZipExtractor::Result& result) {
    // A bad archive would fail every retry: it goes with what it left, and the next attempt fetches it anew.
    Engine::Log::Error("Unzip: {}", result.message);
    RemoveTree(pipeline.target);
    std::error_code error;
    fs::remove(pipeline.archive, error);
}

void AssetsManager::Update() {
    RecordWrittenFiles();
    // Jobs whose downloads ended before them: their half-unpacked folders go once they are done.
    for (auto it = unpacking_.begin(); it != unpacking_.end();) {
        if (it->second->abandoned && it->second->done) {
            RemoveTree(it->second->target);
            it = unpacking_.erase(it);
        } else {
            ++it;
        }
    }
}

void AssetsManager::UnzipProgressCallback(std::string_view message) {
    const auto bar = message.rfind('|');
    if (message.empty() || bar == std::string_view::npos || bar == 0) return;
    int percent = 0;
    const std::string_view number = message.substr(bar + 1);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), percent);
    if (number.empty() || error != std::errc{} || end != number.data() + number.size()) return;
    if (!unzipProgressMap) unzipProgressMap.emplace();
    (*unzipProgressMap)[std::string(message.substr(0, bar))] = static_cast<float>(percent) / 100.0f;
}

void AssetsManager::OnEnoughtSpace(const std::function<void(float)>& onProgress, const std::function<void()>& onCancel,
                                   bool resetProgress) {
    if (resetProgress && downloadingBook) {
        prefs_->Set("downloading-version-" + downloadingBook->key + "-progress", 0.0f);
        if (onProgress) onProgress(0.0f);
    }
    const bool sizeUnknown = downloadingBookSize == -1.0f;
    if (onCancel) onCancel();
    StartRoutine(PauseAllDownloading());
    if (StoreHost* host = StoreHost::Instance()) {
        host->ShowAlert(
            ServiceAlert{ServiceAlert::Window::Info,
                         "alert_btn_okay",
                         "error_error_text",
                         sizeUnknown ? "error_no_internet_connection_popup_text" : "alert_no_free_space_msg",
                         {}});
    }
}

Engine::Routine AssetsManager::PauseAllDownloading() {
    co_await Engine::NextFrame{};
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance()) queue->PauseAll(false);
}

} // namespace BookStore
