#pragma once

#include "engine/core/Event.h"
#include "engine/net/Network.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Network;

// Bytes moved so far in one direction of a transfer; the total is known when the peer announced it.
struct TransferProgress {
    std::uint64_t bytes = 0;
    std::optional<std::uint64_t> total;

    // 0..1; 0 while the total is unknown.
    [[nodiscard]] float Fraction() const;
};

// One HTTP(S) or file:// request. Held by shared pointer: the network keeps only a weak link, so a request whose
// last owner lets go mid-flight is aborted and freed, and its completion is never raised. Everything here runs on
// the main thread; only curl's callbacks below run on the network's transfer thread while the request is in flight,
// and what they record is read here only under a lock (progress) or once the request is done (status, headers,
// body).
//
// Lifecycle: configure, then Send once; IsDone turns true when the transfer ends (success, failure, time-out or
// abort), and Completed is raised once, from Network::Poll (or inside SendAndWait). A listener receives the request
// itself; a listener that captures a shared pointer to its own request keeps it alive for ever, so capture a weak one.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
    struct Private {};

public:
    enum class Method { Get, Head, Post, Put };
    using Header = std::pair<std::string, std::string>;

    static std::shared_ptr<WebRequest> Create(Method method, std::string url);
    static std::shared_ptr<WebRequest> Get(std::string url) { return Create(Method::Get, std::move(url)); }
    static std::shared_ptr<WebRequest> Head(std::string url) { return Create(Method::Head, std::move(url)); }
    static std::shared_ptr<WebRequest> Post(std::string url, std::string_view body, std::string contentType);
    static std::shared_ptr<WebRequest> Put(std::string url, std::string_view body, std::string contentType);

    // A file:// location for a local path, with every byte that a URL may not hold percent-encoded.
    static std::string FileUrl(const std::filesystem::path& path);
    // The text with every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") percent-encoded, for a
    // part of a URL such as a query value.
    static std::string Escape(std::string_view text);

    WebRequest(Private, Method method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Configuration; ignored once sent. A name or value holding a line break, or a name holding ":", fails the
    // request when it is sent (it would let the value forge further headers).
    void SetHeader(std::string name, std::string value);
    void SetBody(std::vector<std::uint8_t> body, std::string contentType);
    // Bytes first..last, both included; without a last, up to the end. Works for file:// too.
    void SetRange(std::uint64_t first, std::optional<std::uint64_t> last = std::nullopt);
    // The body of a 2xx reply (or of a local file) goes to this file instead of memory: appended when `append`,
    // else the file is replaced. The file is opened when the body begins to arrive; a failure to open or write it,
    // or its removal (or its folder's) before the transfer ends, fails the request. Replies of other statuses stay
    // in memory and leave the file untouched.
    void WriteToFile(std::filesystem::path path, bool append);
    // What a reply body held in memory does when it grows beyond its limit: the request fails ("reply too large"),
    // or the transfer stops there and the request ends as it would have, holding the first bytes (Truncated()).
    enum class BodyOverflow { Fail, Truncate };
    // Bounds the body held in memory, so that a server cannot make the app hold more than it asked for. Without a
    // limit the body may grow to any size.
    void SetBodyLimit(std::size_t bytes, BodyOverflow overflow = BodyOverflow::Fail);
    // Whether a redirect is followed (the default). A request that is not to reach another host with its headers
    // and body (an API call carrying keys) ends at the redirect instead, with its 3xx status, and fails.
    void SetFollowRedirects(bool follow);

    // Starts the transfer on the network. A second call logs an error and does nothing.
    void Send(Network& network);
    // For local files (file://) only: runs the whole transfer now, on this thread, without a network, raises
    // Completed and returns Succeeded(). Any other location fails at once.
    bool SendAndWait();
    // Ends a transfer in flight: IsDone turns true at once with the error "aborted", and Completed is raised at the
    // next Poll. Does nothing to a request that is not in flight.
    void Abort();

    [[nodiscard]] const std::string& Url() const { return url_; }
    [[nodiscard]] bool IsDone() const { return done_; }
    // Transport went through and, for HTTP, the status is 2xx.
    [[nodiscard]] bool Succeeded() const;
    // Empty unless the transport failed: refused, timed out, certificate rejected, reply cut short, aborted.
    [[nodiscard]] const std::string& Error() const { return error_; }
    // The HTTP status of the last reply (after redirects); 0 before a reply and for file:// locations.
    [[nodiscard]] long StatusCode() const { return status_; }
    // The last value of a header of the final reply, names compared without regard to case.
    [[nodiscard]] std::optional<std::string> ResponseHeader(std::string_view name) const;
    [[nodiscard]] const std::vector<std::uint8_t>& Body() const { return body_; }
    // The body was cut at its limit (BodyOverflow::Truncate).
    [[nodiscard]] bool Truncated() const { return truncated_; }
    [[nodiscard]] std::string_view Text() const;
    [[nodiscard]] TransferProgress DownloadProgress() const;
    [[nodiscard]] TransferProgress UploadProgress() const;

    Event<WebRequest&>& Completed() { return completed_; }

private:
    friend class Network;
    struct Transfer;

    bool Prepare(std::string_view caBundle);
    void Finish(int code);
    void Fail(std::string error);
    void ReleaseTransfer();
    [[nodiscard]] void* EasyHandle() const;
    // Bytes of headers and bodies moved either way so far: what the network watches for progress.
    [[nodiscard]] std::uint64_t BytesMoved() const;

    // curl's callbacks, on the transfer thread; they only record, they never run user code.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, std::int64_t downloadTotal, std::int64_t downloaded, std::int64_t uploadTotal,
                          std::int64_t uploaded);

    Method method_;
    std::string url_;
    std::vector<Header> requestHeaders_;
    bool badHeader_ = false;
    std::vector<std::uint8_t> requestBody_;
    std::string contentType_;
    std::optional<std::pair<std::uint64_t, std::optional<std::uint64_t>>> range_;
    std::filesystem::path outputPath_;
    bool appendOutput_ = false;
    std::optional<std::size_t> bodyLimit_;
    BodyOverflow overflow_ = BodyOverflow::Fail;
    bool truncated_ = false;
    bool followRedirects_ = true;

    bool isFile_ = false;
    bool sent_ = false;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<Header> responseHeaders_;
    std::vector<std::uint8_t> body_;
    // Written by the callbacks while in flight.
    mutable std::mutex progressLock_;
    TransferProgress download_;
    TransferProgress upload_;
    std::uint64_t moved_ = 0;

    // Live only while in flight; the network's state is weak because the network may go first.
    std::unique_ptr<Transfer> transfer_;
    std::weak_ptr<Network::State> network_;

    Event<WebRequest&> completed_;
};

} // namespace Engine
