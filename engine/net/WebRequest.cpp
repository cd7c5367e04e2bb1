/*
 * Carries one HTTP or local file transfer through libcurl, from its settings to its reply. The
 * setters take effect until Send or SendAndWait; then Prepare turns them into a curl handle, which
 * Send gives to the Network's transfer thread and SendAndWait runs on the spot. Curl calls
 * OnHeader, OnBody and OnProgress on the thread that drives the handle, and Finish or Fail then
 * settles the result and frees the handle. The progress counters are shared between threads under
 * progressLock_; the body and headers have no lock and are settled once the transfer has ended.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fmt/format.h>
#include <sys/stat.h>

namespace Engine {
namespace {

constexpr long MAX_REDIRECTS = 10;
// Also the list for redirects, so a web reply cannot lead on to a file location.
constexpr const char* WEB_PROTOCOLS = "http,https";
constexpr const char* FILE_PROTOCOLS = "file";
// Loopback never goes through a proxy that the environment may name.
constexpr const char* NO_PROXY = "localhost,127.0.0.1,::1";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts matter: tolower is undefined for a negative char, which a byte above 127 can
        // be.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Scheme(std::string_view url) {
    const auto end = url.find("://");
    return end == std::string_view::npos ? std::string_view{} : url.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool HoldsLineBreak(std::string_view text) {
    // The explicit length 3 puts the zero byte into the set. Header lines reach curl as C strings,
    // so a zero would cut one short, and a line break would begin another header.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The open file has no name left: it, or its folder, was removed while it was written.
bool Unlinked(std::FILE* file) {
    // Asks by descriptor, not by path, so it needs the file still open; a new file under the same
    // path does not hide the loss.
    struct stat info{};
    return fstat(fileno(file), &info) == 0 && info.st_nlink == 0;
}

} // namespace

// What lives only as long as the curl handle. Curl keeps plain pointers to headers and errorText,
// so they must outlive easy.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* output = nullptr;
    // Saved in the callback, since errno belongs to the thread that failed and Finish may run on
    // another.
    int outputErrno = 0;
    bool outputFailed = false;
    // Tells Finish that OnBody stopped the transfer over the limit, which curl itself reports as a
    // plain write error.
    bool tooLarge = false;
    std::array<char, CURL_ERROR_SIZE> errorText{};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle goes first because it still refers to the header list and the error buffer.
        // By now it must be out of the transfer engine.
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headers != nullptr) curl_slist_free_all(headers);
        if (output != nullptr) std::fclose(output);
    }
};

float TransferProgress::Fraction() const {
    // An unknown or zero total reads as no progress, which also avoids dividing by zero. 50 of 200
    // bytes gives 0.25, and a count past the total is held at 1.
    if (!total || *total == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(bytes) / static_cast<double>(*total)));
}

std::shared_ptr<WebRequest> WebRequest::Create(Method method, std::string url) {
    // Shared ownership is required: sending and aborting call shared_from_this.
    return std::make_shared<WebRequest>(Private{}, method, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body, std::string contentType) {
    auto request = Create(Method::Post, std::move(url));
    request->SetBody(std::vector<std::uint8_t>(body.begin(), body.end()), std::move(contentType));
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string_view body, std::string contentType) {
    auto request = Create(Method::Put, std::move(url));
    request->SetBody(std::vector<std::uint8_t>(body.begin(), body.end()), std::move(contentType));
    return request;
}

std::string WebRequest::FileUrl(const std::filesystem::path& path) {
    std::string url = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || std::strchr("/-._~", c) != nullptr)
            url += c;
        else
            url += fmt::format("%{:02X}", byte);
    }
    return url;
}

std::string WebRequest::Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The zero byte is tested first because strchr would find it as the end of its own set. A
        // slash is encoded here, unlike in FileUrl: "a/b c" becomes "a%2Fb%20c".
        if (std::isalnum(byte) != 0 || (c != '\0' && std::strchr("-._~", c) != nullptr))
            escaped += c;
        else
            escaped += fmt::format("%{:02X}", byte);
    }
    return escaped;
}

WebRequest::WebRequest(Private, Method method, std::string url) : method_(method), url_(std::move(url)) {
}

// The curl callbacks hold a bare pointer to this request, so a running transfer is taken out of
// the engine, with a wait for the transfer thread, before the members go. An ended request has no
// network link and does not wait.
WebRequest::~WebRequest() {
    if (auto network = network_.lock()) Network::Detach(*network, *this);
}

void WebRequest::SetHeader(std::string name, std::string value) {
    if (sent_) return;
    if (name.empty() || name.find(':') != std::string::npos || HoldsLineBreak(name) || HoldsLineBreak(value)) {
        // Remembered rather than reported here: Prepare fails the whole request, so it is never
        // sent with the header silently left out.
        badHeader_ = true;
        return;
    }
    requestHeaders_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBody(std::vector<std::uint8_t> body, std::string contentType) {
    // Curl reads the body in place during the transfer, so requestBody_ must not change after
    // sending. Prepare uses it for Post and Put alone.
    if (sent_) return;
    requestBody_ = std::move(body);
    contentType_ = std::move(contentType);
}

void WebRequest::SetRange(std::uint64_t first, std::optional<std::uint64_t> last) {
    if (sent_) return;
    range_.emplace(first, last);
}

void WebRequest::WriteToFile(std::filesystem::path path, bool append) {
    if (sent_) return;
    outputPath_ = std::move(path);
    appendOutput_ = append;
}

// Applies to bodies held in memory; OnBody does not check it for what goes to the output file.
void WebRequest::SetBodyLimit(std::size_t bytes, BodyOverflow overflow) {
    if (sent_) return;
    bodyLimit_ = bytes;
    overflow_ = overflow;
}

void WebRequest::SetFollowRedirects(bool follow) {
    if (sent_) return;
    followRedirects_ = follow;
}

void WebRequest::Send(Network& network) {
    if (sent_) {
        Log::Error("WebRequest: a request was sent twice");
        return;
    }
    // Set before Prepare, so the setters are shut even when preparing fails and the request cannot
    // be tried again.
    sent_ = true;
    if (!Prepare(network.Settings().caBundle.string())) {
        // Prepare has already recorded the error. The completion waits for the next Poll, so
        // listeners do not run inside Send.
        Network::Announce(*network.state_, shared_from_this());
        return;
    }
    network.Start(shared_from_this());
}

// Blocks until the file is read and raises the completion before returning, on failure too. A
// second call raises nothing and returns the first send's result as it stands, false while that is
// still running.
bool WebRequest::SendAndWait() {
    if (sent_) {
        Log::Error("WebRequest: a request was sent twice");
        return Succeeded();
    }
    sent_ = true;
    if (!EqualsIgnoringCase(Scheme(url_), "file")) {
        Fail("only local files are read synchronously");
    } else {
        // Holds the library for requests read while no network exists.
        const CurlLibrary library;
        if (Prepare({})) Finish(curl_easy_perform(transfer_->easy));
    }
    // A listener may drop the last owner; this keeps the request alive for the call to Succeeded
    // below.
    auto self = shared_from_this();
    completed_.Invoke(*this);
    return Succeeded();
}

// Does nothing before sending or after the end. Otherwise the request reads as done at once, while
// its completion comes with the next Poll.
void WebRequest::Abort() {
    if (!transfer_ || done_) return;
    // Locked into a local because both Detach and Fail clear network_, and Announce still needs
    // it. Detach must come before Fail, which frees the handle the transfer thread may be using.
    auto network = network_.lock();
    if (network) Network::Detach(*network, *this);
    Fail("aborted");
    if (network) Network::Announce(*network, shared_from_this());
}

TransferProgress WebRequest::DownloadProgress() const {
    const std::lock_guard guard(progressLock_);
    return download_;
}

TransferProgress WebRequest::UploadProgress() const {
    const std::lock_guard guard(progressLock_);
    return upload_;
}

// Bytes in both directions, headers included. Network::Poll compares successive values to find
// stalled or slow transfers, so the count must not go down.
std::uint64_t WebRequest::BytesMoved() const {
    const std::lock_guard guard(progressLock_);
    return moved_;
}

bool WebRequest::Succeeded() const {
    // A complete 404 reply has no error text yet does not succeed. Files have no status, so for
    // them the absence of an error is enough. A body cut by Truncate still counts as success.
    return done_ && error_.empty() && (isFile_ || (status_ >= 200 && status_ < 300));
}

std::optional<std::string> WebRequest::ResponseHeader(std::string_view name) const {
    // Searches from the back, so the last of several headers with the same name wins.
    for (auto it = responseHeaders_.rbegin(); it != responseHeaders_.rend(); ++it)
        if (EqualsIgnoringCase(it->first, name)) return it->second;
    return std::nullopt;
}

std::string_view WebRequest::Text() const {
    // A view into body_, without a copy: it is valid while the request lives and steady only once
    // the transfer has ended, as OnBody may move the storage.
    return {reinterpret_cast<const char*>(body_.data()), body_.size()};
}

// Returns true with a handle ready to run, or false after calling Fail, so callers need not set an
// error. Curl copies the string options, which is why temporaries will do for them, but not the
// post body or the header list.
bool WebRequest::Prepare(std::string_view caBundle) {
    const std::string_view scheme = Scheme(url_);
    isFile_ = EqualsIgnoringCase(scheme, "file");
    if (!isFile_ && !EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) {
        Fail(fmt::format("unsupported location scheme \"{}\"", scheme));
        return false;
    }
    if (badHeader_) {
        Fail("invalid request header");
        return false;
    }
    transfer_ = std::make_unique<Transfer>();
    CURL* easy = transfer_->easy = curl_easy_init();
    if (easy == nullptr) {
        Fail("could not create a transfer");
        return false;
    }

    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // Keeps curl from using signals for its time-outs, which do not work well with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorText.data());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, isFile_ ? FILE_PROTOCOLS : WEB_PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, WEB_PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, !isFile_ && followRedirects_ ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, NO_PROXY);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, std::string(caBundle).c_str());

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Without this curl would not call OnProgress, uploaded bytes would go uncounted, and a long
    // upload would look stalled to the network.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    switch (method_) {
    case Method::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Head:
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        break;
    case Method::Post:
    case Method::Put:
        // The body options below make this a POST; this changes just the method's name on the
        // wire.
        if (method_ == Method::Put) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        // Never a null pointer: curl would then read the body from standard input.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         requestBody_.empty() ? "" : reinterpret_cast<const char*>(requestBody_.data()));
        // The explicit size lets the body hold zero bytes; curl would otherwise measure it as a C
        // string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        break;
    }

    // Both ends are inclusive: 0 and 99 give "0-99", the first 100 bytes, while 100 without an end
    // gives "100-", the rest from there.
    if (range_) {
        const auto& [first, last] = *range_;
        const std::string text = last ? fmt::format("{}-{}", first, *last) : fmt::format("{}-", first);
        curl_easy_setopt(easy, CURLOPT_RANGE, text.c_str());
    }

    auto addHeader = [&](const std::string& line) {
        transfer_->headers = curl_slist_append(transfer_->headers, line.c_str());
    };
    // Curl takes "Name;" as a header with an empty value; "Name:" would instead remove that
    // header.
    for (const auto& [name, value] : requestHeaders_)
        addHeader(value.empty() ? fmt::format("{};", name) : fmt::format("{}: {}", name, value));
    if (method_ == Method::Post || method_ == Method::Put) {
        if (!contentType_.empty()) addHeader("Content-Type: " + contentType_);
        // No round trip for a "100 Continue" before a large body.
        addHeader("Expect:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
    return true;
}

// Turns curl's result into this request's. The handle must be out of the transfer engine, since it
// is read and then freed here.
void WebRequest::Finish(int code) {
    CURL* easy = transfer_->easy;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
    if (isFile_) status_ = 0;
    curl_off_t length = -1;
    // Curl gives -1 for an unknown length, and the total is then left as it was.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
        const std::lock_guard guard(progressLock_);
        download_.total = static_cast<std::uint64_t>(length);
    }

    // The callback's own reasons come before curl's code: a refused chunk ends as a general write
    // error, which would hide the real cause and turn a wanted truncation into a failure.
    if (transfer_->outputFailed) {
        error_ = fmt::format("could not write {}: {}", outputPath_.string(), std::strerror(transfer_->outputErrno));
    } else if (transfer_->tooLarge && overflow_ == BodyOverflow::Truncate) {
        truncated_ = true;
    } else if (transfer_->tooLarge) {
        error_ = fmt::format("reply too large: more than {} bytes", bodyLimit_.value_or(0));
    } else if (code != CURLE_OK) {
        error_ = curl_easy_strerror(static_cast<CURLcode>(code));
        if (transfer_->errorText[0] != '\0') error_ += fmt::format(": {}", transfer_->errorText.data());
    }
    // Must precede the call to Succeeded below, which is false until this is set.
    done_ = true;
    // An empty successful reply still creates or replaces the file.
    if (Succeeded() && !outputPath_.empty() && transfer_->output == nullptr) {
        if (std::FILE* file = std::fopen(outputPath_.c_str(), appendOutput_ ? "ab" : "wb"))
            std::fclose(file);
        else
            error_ = fmt::format("could not write {}: {}", outputPath_.string(), std::strerror(errno));
    }
    if (transfer_->output != nullptr && error_.empty() && Unlinked(transfer_->output))
        error_ = fmt::format("could not write {}: the file was removed", outputPath_.string());
    // Closing writes out what is still buffered, so a full disk may show up only here. The
    // exchange leaves null behind, so Transfer's destructor does not close the file again.
    if (transfer_->output != nullptr && std::fclose(std::exchange(transfer_->output, nullptr)) != 0 && error_.empty())
        error_ = fmt::format("could not write {}: {}", outputPath_.string(), std::strerror(errno));
    ReleaseTransfer();
}

// Ends the request without asking curl for a result. The handle must already be out of the engine,
// or never have entered it.
void WebRequest::Fail(std::string error) {
    error_ = std::move(error);
    done_ = true;
    ReleaseTransfer();
}

void WebRequest::ReleaseTransfer() {
    // Also closes an output file that is still open, leaving on disk what had been written.
    transfer_.reset();
    network_.reset();
}

void* WebRequest::EasyHandle() const {
    // Null before Prepare and after the end, which Detach takes as nothing to remove.
    return transfer_ ? transfer_->easy : nullptr;
}

// Takes one chunk of the body. Returning less than its length makes curl end the transfer, which
// is how the failures below stop it; the flags set beforehand tell Finish why.
std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    auto& transfer = *request.transfer_;
    const std::size_t length = size * count;
    {
        const std::lock_guard guard(request.progressLock_);
        request.moved_ += length;
    }

    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // The body of an error reply goes to memory even when a file was asked for, so Text can show
    // it and the file is left alone.
    const bool toFile = !request.outputPath_.empty() && (request.isFile_ || (status >= 200 && status < 300));
    if (toFile) {
        // Opened at the first chunk to be stored, so a request that fails earlier does not empty
        // an existing file.
        if (transfer.output == nullptr) {
            transfer.output = std::fopen(request.outputPath_.c_str(), request.appendOutput_ ? "ab" : "wb");
            if (transfer.output == nullptr) {
                transfer.outputErrno = errno;
                transfer.outputFailed = true;
                return 0;
            }
        }
        if (std::fwrite(data, 1, length, transfer.output) != length) {
            transfer.outputErrno = errno;
            transfer.outputFailed = true;
            return 0;
        }
    } else {
        // With a limit of 1000, 900 bytes held and 300 arriving, the sum of 1200 is over: Truncate
        // keeps the first 100 of them, and otherwise the whole chunk is dropped. Exactly 1000
        // still fits.
        if (request.bodyLimit_ && request.body_.size() + length > *request.bodyLimit_) {
            transfer.tooLarge = true;
            // What fits is kept when the body is to be cut there.
            if (request.overflow_ == BodyOverflow::Truncate)
                request.body_.insert(request.body_.end(), data, data + (*request.bodyLimit_ - request.body_.size()));
            return 0;
        }
        request.body_.insert(request.body_.end(), data, data + length);
    }
    const std::lock_guard guard(request.progressLock_);
    request.download_.bytes += length;
    return length;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    const std::size_t length = size * count;
    {
        const std::lock_guard guard(request.progressLock_);
        // Headers count as movement for the stall check, but not in download_, which covers the
        // body.
        request.moved_ += length;
    }
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new reply begins (after a redirect or an interim status): only the final one's headers count.
        request.responseHeaders_.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        request.responseHeaders_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return length;
}

int WebRequest::OnProgress(void* self, std::int64_t downloadTotal, std::int64_t downloaded, std::int64_t uploadTotal,
                           std::int64_t uploaded) {
    auto& request = *static_cast<WebRequest*>(self);
    const std::lock_guard guard(request.progressLock_);
    // Curl reports 0 for a total it does not know, so an earlier total is kept.
    if (downloadTotal > 0) request.download_.total = static_cast<std::uint64_t>(downloadTotal);
    if (uploadTotal > 0) request.upload_.total = static_cast<std::uint64_t>(uploadTotal);
    const auto sent = static_cast<std::uint64_t>(uploaded);
    // Curl gives a running count, so just the growth is added: from 500 to 800 adds 300. If the
    // count falls back, as when a body is sent again, nothing is added and the unsigned
    // subtraction cannot wrap.
    if (sent > request.upload_.bytes) request.moved_ += sent - request.upload_.bytes;
    request.upload_.bytes = sent;
    static_cast<void>(downloaded); // counted as it is delivered, in OnBody
    // Any other value would generally make curl abort the transfer.
    return 0;
}

} // namespace Engine
