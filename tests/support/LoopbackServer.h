#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Testing {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string target; // path and query, as sent
    HttpHeaders headers;
    HttpHeaders params; // of the query, decoded
    std::string body;
    std::vector<std::string> matches; // of the route's pattern; [0] is the whole path

    // Names compared without regard to case.
    [[nodiscard]] std::optional<std::string> Header(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> Param(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    HttpHeaders headers;
    // When set, the body is this file's bytes instead, read as they are sent, so that a large file costs the server
    // no memory.
    std::filesystem::path file;
};

// What the server does to one reply instead of answering it properly.
enum class Fault {
    Drop,     // closes the connection before sending a byte
    CutShort, // sends the headers and half the body, then closes (a reply without a body is dropped)
    Stall,    // sends the headers and half the body (nothing, for a reply without a body), then nothing more until
              // ReleaseStalls lets it finish or the server goes
    Corrupt,  // sends the whole reply with every byte of the body inverted, its length kept
    Trickle,  // sends the headers, then the body one byte every few milliseconds until ReleaseStalls lets the rest
              // go: a transfer that never stops moving and never gets anywhere
};

// An HTTP or HTTPS server on 127.0.0.1, for tests and the development tools. It answers on its own threads from
// routes that the owner adds (lambdas) and from folders; a Range header on a 200 reply is honoured for every route
// (one range, clamped to the body). HTTPS uses a certificate authority made for this server alone, at run time:
// trust CaBundle() to reach it. Faults can be planned for the Nth reply, counted over every request the server
// receives, and the bodies of all replies together can be held to a rate.
class LoopbackServer {
public:
    enum class Security { Http, Https };
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // Port 0 takes a free port; a given port that is taken throws.
    explicit LoopbackServer(Security security = Security::Http, int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int Port() const;
    // "http://127.0.0.1:PORT" (or https) followed by the path.
    [[nodiscard]] std::string Url(std::string_view path = {}) const;
    // The PEM file of the authority that signed the server's certificate; empty for plain HTTP.
    [[nodiscard]] const std::filesystem::path& CaBundle() const;

    // Routes are tried in the order added; the pattern (ECMAScript) must match the whole path. HEAD uses GET
    // routes. A request that no route takes gets 404.
    void Route(std::string method, const std::string& pattern, Handler handler);
    // GET and HEAD of the files below the folder, at the path prefix + relative path. A path with ".." gets 404.
    void ServeFolder(const std::string& prefix, std::filesystem::path folder);

    // The nth reply from now (1: the next) suffers the fault.
    void FailReply(std::size_t n, Fault fault);
    void ReleaseStalls();
    // Bodies of all replies together go out at this many bytes a second at most; 0 lifts the limit.
    void SetRateLimit(std::size_t bytesPerSecond);

    // Every request received so far, in the order of arrival.
    [[nodiscard]] std::vector<HttpRequest> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Testing
