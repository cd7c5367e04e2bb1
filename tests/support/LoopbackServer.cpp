/*
 * Runs an HTTP or HTTPS server on loopback whose routes, faults and sending rate a test controls.
 * httplib calls Handle on its own threads; Handle logs the request and picks up a planned fault,
 * Answer finds the route and works out the body, and Deliver sends that body in slices on which
 * the fault acts. One mutex guards the state shared with the test, and a condition variable parks
 * stalled replies until they are released or the server ends. For HTTPS, a throwaway authority and
 * server certificate are made at start.
 */
#include "support/LoopbackServer.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <regex>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace Testing {
namespace {

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr long CERTIFICATE_DAYS = 2;
// The most that one slice holds, and so the largest step in which a body is read, paced and sent.
constexpr std::size_t SLICE_SIZE = 64 * 1024;
// Between two bytes of a trickling reply.
constexpr std::chrono::milliseconds TRICKLE_GAP{5};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower is undefined for negative values, which a plain char may hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<std::string> Find(const HttpHeaders& list, std::string_view name) {
    // When a name occurs more than once, the first entry wins.
    for (const auto& [key, value] : list)
        if (EqualsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

// Throwaway certificates: an authority, and a certificate for 127.0.0.1 that it signs.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context gives OpenSSL the issuer and the subject, from which it computes values such as
    // "hash" and "keyid". The subject's public key must therefore be set already.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "extension");
    // The certificate stores its own copy, so the extension is freed here; -1 appends it at the
    // end.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A null issuer makes a self-signed authority, in which case issuerKey must be the certificate's
// own key. Otherwise the result is a server certificate signed by the issuer.
Certificate MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    Certificate certificate(X509_new());
    Require(certificate != nullptr, "allocation");
    // The field counts from zero, so 2 means X.509 version 3, the version that has extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // Starting an hour in the past keeps the certificate valid for a client whose clock runs a
    // little behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), CERTIFICATE_DAYS * 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    AddExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Copies the key identifier of the issuer, so the authority must have been given its own
        // identifier before.
        AddExtension(certificate.get(), signer, NID_authority_key_identifier, "keyid");
        AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(certificate.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host they connect to against these names, and an IP address needs an
        // entry of the IP kind.
        AddExtension(certificate.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers everything set above. The call returns the
    // signature's size, or 0 on failure.
    Require(X509_sign(certificate.get(), issuerKey, EVP_sha256()) > 0, "signing");
    return certificate;
}

void WritePem(const std::filesystem::path& path, X509* certificate) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    Require(file != nullptr, "bundle file");
    const bool ok = PEM_write_X509(file, certificate) == 1;
    // fclose stands first in the condition so that the file is closed even when the write failed;
    // its result also reveals data that could not be flushed.
    Require(std::fclose(file) == 0 && ok, "bundle file");
}

// httplib gives a handler no way to close its connection without a reply. The server's end of the connection is
// the socket whose local port is the server's and whose peer port is the client's.
void CloseConnection(int serverPort, int clientPort) {
    // Linux lists the open descriptors of the process here, one entry named by number for each.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = -1;
        const std::string name = entry.path().filename().string();
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc{}) continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Descriptors that are not sockets fail this call and are passed over, as are sockets of
        // another address family.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET)
            continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        // Both ports must match, since all connections of this server share the local one. The
        // socket is shut down and not closed: httplib still owns the descriptor, and closing it
        // here would free its number for reuse too early.
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == clientPort) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

struct ByteRange {
    std::size_t first;
    std::size_t last;
};

// One range of a "bytes=" header against a body of `size` bytes, clamped to it. Nothing when the header is not a
// single byte range (the whole body is sent then); a range past the end gives first > last.
std::optional<ByteRange> ParseRange(std::string_view header, std::size_t size) {
    constexpr std::string_view prefix = "bytes=";
    if (!header.starts_with(prefix) || header.find(',') != std::string_view::npos) return std::nullopt;
    const std::string_view spec = header.substr(prefix.size());
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // An empty side of the dash gives nothing, which is how "100-" and "-500" are told apart from
    // a full range.
    auto number = [](std::string_view text) -> std::optional<std::size_t> {
        std::size_t value = 0;
        if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{})
            return std::nullopt;
        return value;
    };
    const auto first = number(spec.substr(0, dash));
    const auto last = number(spec.substr(dash + 1));
    if (!first && !last) return std::nullopt;
    if (!first) { // the last n bytes
        // For "-500" and a body of 200 bytes the count is cut to 200, so the range is 0 to 199.
        const std::size_t count = std::min(*last, size);
        return ByteRange{size - count, size == 0 ? 0 : size - 1};
    }
    // The reversed pair marks a range that cannot be met; ApplyRange answers it with status 416.
    if (*first >= size) return ByteRange{1, 0};
    // With 1000 bytes, "100-" gives 100 to 999, and "900-5000" is clamped to 900 to 999.
    return ByteRange{*first, std::min(last.value_or(size - 1), size - 1)};
}

// What a reply sends as its body: bytes in memory or a region of a file.
struct BodySource {
    std::string bytes;
    std::filesystem::path file;
    std::size_t offset = 0;
    std::size_t length = 0;
};

BodySource SourceOf(HttpReply& reply) {
    BodySource source;
    if (reply.file.empty()) {
        source.length = reply.body.size();
        // The body is moved out, so the reply's own body must not be read after this call.
        source.bytes = std::move(reply.body);
    } else {
        std::error_code error;
        const auto size = std::filesystem::file_size(reply.file, error);
        // A file whose size cannot be read counts as empty, and the reply then goes out without
        // content.
        source.length = error ? 0 : static_cast<std::size_t>(size);
        source.file = reply.file;
    }
    return source;
}

void ApplyRange(const HttpRequest& request, HttpReply& reply, BodySource& body) {
    const auto header = request.Header("Range");
    // Only a plain 200 reply is cut down; errors and replies that already have another status pass
    // unchanged.
    if (!header || reply.status != 200) return;
    const std::size_t size = body.length;
    const auto range = ParseRange(*header, size);
    if (!range) return;
    if (range->first > range->last) {
        reply.status = 416;
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        body = BodySource{};
        return;
    }
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                    std::to_string(range->last) + "/" + std::to_string(size));
    body.offset = range->first;
    // Both ends are included, so 100 to 199 makes 100 bytes.
    body.length = range->last - range->first + 1;
}

// Holds every body to one shared rate: each slice books its time on a common schedule and waits for it.
class Pacer {
public:
    void SetRate(std::size_t bytesPerSecond) {
        std::scoped_lock lock(mutex_);
        rate_ = bytesPerSecond;
    }
    void Take(std::size_t bytes) {
        std::chrono::steady_clock::time_point due;
        {
            std::scoped_lock lock(mutex_);
            // A rate of 0 means no limit.
            if (rate_ == 0) return;
            const auto now = std::chrono::steady_clock::now();
            // Idle time earns no credit: after a pause the schedule resumes from now, so a burst
            // cannot exceed the rate.
            next_ = std::max(next_, now);
            // At 655,360 bytes a second a slice of 65,536 bytes books 0.1 s. Two bodies sent at
            // once book one after the other and so share the rate.
            next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(static_cast<double>(bytes) / static_cast<double>(rate_)));
            due = next_;
        }
        // Sleeps without the lock, so that other replies can book their turn and SetRate is not
        // held up.
        std::this_thread::sleep_until(due);
    }

private:
    std::mutex mutex_;
    std::size_t rate_ = 0;
    std::chrono::steady_clock::time_point next_;
};

} // namespace

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    return Find(headers, name);
}

std::optional<std::string> HttpRequest::Param(std::string_view name) const {
    return Find(params, name);
}

// The mutex guards the state from stopping down to log, which the test and the handler threads
// share. The pacer has a lock of its own, and the port, the scheme and the certificate bundle are
// set before the listening thread starts.
struct LoopbackServer::Impl {
    struct RouteEntry {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    TempFolder folder;
    std::filesystem::path caBundle;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool https = false;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::size_t releaseCount = 0;
    std::vector<RouteEntry> routes;
    // Counts the requests so far; faults are keyed by this running number.
    std::size_t received = 0;
    std::map<std::size_t, Fault> faults;
    std::vector<HttpRequest> log;

    Pacer pacer;

    void Handle(const httplib::Request& in, httplib::Response& out);
    HttpReply Answer(HttpRequest& request, BodySource& body);
    // The count of ReleaseStalls calls so far: a stall waits for a release after this point.
    std::size_t Generation();
    // Waits for a ReleaseStalls after the generation, or the end of the server; true when released.
    bool WaitForRelease(std::size_t generation);
    void Deliver(const HttpReply& reply, BodySource body, httplib::Response& out, std::optional<Fault> fault,
                 const httplib::Request& in);
};

std::size_t LoopbackServer::Impl::Generation() {
    std::scoped_lock lock(mutex);
    return releaseCount;
}

bool LoopbackServer::Impl::WaitForRelease(std::size_t generation) {
    std::unique_lock lock(mutex);
    // Comparing counts means that a release between taking the generation and waiting here is not
    // missed.
    released.wait(lock, [&] { return stopping || releaseCount != generation; });
    return !stopping;
}

HttpReply LoopbackServer::Impl::Answer(HttpRequest& request, BodySource& body) {
    // HEAD uses the routes registered for GET, so its headers match those of the real reply.
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    Handler handler;
    {
        std::scoped_lock lock(mutex);
        for (const auto& route : routes) {
            std::smatch match;
            // The pattern has to match the whole path, and the route registered first wins.
            if (route.method == method && std::regex_match(request.path, match, route.pattern)) {
                request.matches.assign(match.begin(), match.end());
                handler = route.handler;
                break;
            }
        }
    }
    // The handler was copied and runs without the lock, so it may call the server's own methods,
    // such as Requests, and a slow one does not block other requests.
    HttpReply reply = handler ? handler(request) : HttpReply{404, "no route", "text/plain", {}, {}};
    body = SourceOf(reply);
    ApplyRange(request, reply, body);
    return reply;
}

void LoopbackServer::Impl::Handle(const httplib::Request& in, httplib::Response& out) {
    HttpRequest request{in.method, in.path, in.target, {}, {}, in.body, {}};
    for (const auto& [name, value] : in.headers)
        request.headers.emplace_back(name, value);
    for (const auto& [name, value] : in.params)
        request.params.emplace_back(name, value);
    // The range is ours to apply (httplib does not clamp it to the body); clear httplib's parse of it. The object
    // itself is not const: httplib hands its own request to the handler by const reference.
    const_cast<httplib::Request&>(in).ranges.clear();

    std::optional<Fault> fault;
    {
        std::scoped_lock lock(mutex);
        // Logged before it is answered, so a client that holds its reply finds the request in
        // Requests(). The logged copy has no route matches, which are filled in later.
        log.push_back(request);
        // Counting and looking up under one lock gives concurrent requests distinct numbers.
        // Taking the plan out of the map makes each fault strike once.
        if (auto planned = faults.extract(++received)) fault = planned.mapped();
    }
    BodySource body;
    HttpReply reply = Answer(request, body);
    Deliver(reply, std::move(body), out, fault, in);
}

void LoopbackServer::Impl::Deliver(const HttpReply& reply, BodySource body, httplib::Response& out,
                                   std::optional<Fault> fault, const httplib::Request& in) {
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        out.set_header(name, value);
    // Read before any wait, so that only a release from here on lets this reply continue.
    const std::size_t generation = Generation();
    const bool hasBody = body.length > 0 && in.method != "HEAD";
    // A reply without a body has no half to stop at. CutShort then closes the connection like
    // Drop, and Stall waits here and closes only if the server ends; after a release the reply
    // goes out normally.
    if (fault == Fault::Drop || (fault == Fault::CutShort && !hasBody) ||
        (fault == Fault::Stall && !hasBody && !WaitForRelease(generation))) {
        CloseConnection(port, in.remote_port);
        return;
    }
    if (body.length == 0) {
        out.set_content(std::string(), reply.contentType);
        return;
    }
    // The body goes out in slices read as they are sent; a fault acts on the slices. Returning false from the
    // provider ends the connection.
    auto source = std::make_shared<BodySource>(std::move(body));
    // Where CutShort and Stall take effect: a body of 1000 bytes stops after 500.
    const std::size_t half = source->length / 2;
    // The provider runs after this function has returned, so it shares ownership of the source and
    // captures everything else by value.
    out.set_content_provider(
        source->length, reply.contentType,
        [this, source, half, fault, generation](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if ((fault == Fault::CutShort || fault == Fault::Stall) && offset >= half) {
                // A released stall passes this check at once for the remaining slices, because the
                // count no longer equals its generation.
                if (fault == Fault::CutShort || !WaitForRelease(generation)) return false;
            }
            std::size_t end = std::min(source->length, offset + SLICE_SIZE);
            // Ends a slice exactly at the half. With 200,000 bytes the slices end at 65,536 and at
            // 100,000, where the fault strikes.
            if ((fault == Fault::CutShort || fault == Fault::Stall) && offset < half) end = std::min(end, half);
            // Sends one byte at a time, at least 5 s for 1000 bytes, until a ReleaseStalls lets
            // the rest go at full speed.
            if (fault == Fault::Trickle && Generation() == generation) {
                std::this_thread::sleep_for(TRICKLE_GAP);
                end = offset + 1;
            }
            std::string slice(end - offset, '\0');
            if (source->file.empty()) {
                slice.assign(source->bytes, offset, end - offset);
            } else {
                // Opened anew for each slice, so no file stays open between slices. A file that
                // has become too short fails the read and ends the connection.
                std::ifstream file(source->file, std::ios::binary);
                file.seekg(static_cast<std::streamoff>(source->offset + offset));
                file.read(slice.data(), static_cast<std::streamsize>(slice.size()));
                if (!file) return false;
            }
            // Inverts every bit but keeps the status and length, so a client can notice the damage
            // only from the content.
            if (fault == Fault::Corrupt)
                for (char& byte : slice)
                    byte = static_cast<char>(~byte);
            // Waits for its turn before writing, so the bytes do not leave ahead of the schedule.
            pacer.Take(slice.size());
            return sink.write(slice.data(), slice.size());
        });
}

LoopbackServer::LoopbackServer(Security security, int port) : impl_(std::make_unique<Impl>()) {
    // A client that goes away mid-reply must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    auto& impl = *impl_;
    impl.https = security == Security::Https;
    if (impl.https) {
        Key authorityKey(EVP_EC_gen("P-256"));
        Key serverKey(EVP_EC_gen("P-256"));
        Require(authorityKey && serverKey, "key");
        // The authority is signed with its own key. The serial numbers 1 and 2 differ because an
        // issuer must not use one twice.
        const Certificate authority =
            MakeCertificate(authorityKey.get(), "Loopback test authority", nullptr, authorityKey.get(), 1);
        const Certificate server =
            MakeCertificate(serverKey.get(), "127.0.0.1", authority.get(), authorityKey.get(), 2);
        // Only the authority goes into the bundle; a client that trusts it accepts the server
        // certificate through its signature.
        impl.caBundle = impl.folder.Path() / "ca.pem";
        WritePem(impl.caBundle, authority.get());
        // The server takes references of its own to the certificate and key.
        impl.server = std::make_unique<httplib::SSLServer>(server.get(), serverKey.get());
    } else {
        impl.server = std::make_unique<httplib::Server>();
    }
    Require(impl.server->is_valid(), "server setup");
    // One request per connection: a client may silently retry a request whose reused connection closes, which
    // would hide a dropped reply and shift the count of replies.
    impl.server->set_keep_alive_max_count(1);
    // A client may take seconds between connecting and sending its request (its frame is long on a loaded machine):
    // the library's 5 s would close such a connection unanswered, which the client sees as an empty reply.
    impl.server->set_keep_alive_timeout(120);
    impl.server->set_read_timeout(std::chrono::seconds(120));
    impl.server->set_write_timeout(std::chrono::seconds(120));
    // One handler takes every path and method, because Answer does the routing. Routes can thus be
    // added while the server is listening.
    auto handler = [this](const httplib::Request& in, httplib::Response& out) { impl_->Handle(in, out); };
    impl.server->Get(".*", handler);
    impl.server->Post(".*", handler);
    impl.server->Put(".*", handler);
    impl.server->Delete(".*", handler);
    impl.server->Patch(".*", handler);
    if (port == 0) {
        impl.port = impl.server->bind_to_any_port(LOOPBACK);
        if (impl.port <= 0) throw std::runtime_error("loopback server: no free port");
    } else {
        if (!impl.server->bind_to_port(LOOPBACK, port))
            throw std::runtime_error("loopback server: port " + std::to_string(port) + " is taken");
        impl.port = port;
    }
    // The port is bound before the thread starts, so Port and Url are valid as soon as the
    // constructor returns.
    impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
    // stop() is lost on a server that is not running yet; the socket already accepts, so this wait is short.
    while (!impl.server->is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    {
        std::scoped_lock lock(impl_->mutex);
        // Set under the lock and announced before the stop, since a handler still parked on a
        // stall would keep the join below waiting.
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->server->stop();
    impl_->thread.join();
}

int LoopbackServer::Port() const {
    return impl_->port;
}

std::string LoopbackServer::Url(std::string_view path) const {
    return std::string(impl_->https ? "https" : "http") + "://" + LOOPBACK + ":" + std::to_string(impl_->port) +
           std::string(path);
}

const std::filesystem::path& LoopbackServer::CaBundle() const {
    return impl_->caBundle;
}

void LoopbackServer::Route(std::string method, const std::string& pattern, Handler handler) {
    std::scoped_lock lock(impl_->mutex);
    // Later routes go behind earlier ones and cannot override them. A malformed pattern throws
    // from std::regex.
    impl_->routes.push_back(Impl::RouteEntry{std::move(method), std::regex(pattern), std::move(handler)});
}

void LoopbackServer::ServeFolder(const std::string& prefix, std::filesystem::path folder) {
    // The prefix becomes part of a regular expression, so special characters in it act as such.
    // The group captures the rest of the path as matches[1].
    Route("GET", prefix + "(.*)", [folder = std::move(folder)](const HttpRequest& request) {
        // Normalizing resolves inner steps, so "a/../b" becomes "b", while a path that climbs
        // above the folder keeps its leading ".." and is refused below.
        const std::filesystem::path relative = std::filesystem::path(request.matches[1]).lexically_normal();
        const bool inside = !relative.empty() && relative.is_relative() &&
                            std::ranges::none_of(relative, [](const auto& part) { return part == ".."; });
        const auto path = folder / relative;
        if (!inside || !std::filesystem::is_regular_file(path))
            return HttpReply{404, "not found", "text/plain", {}, {}};
        // A web page opens in the browser; everything else is bytes for the app.
        const bool page = path.extension() == ".html";
        // Only the path is handed on; the content is read while the reply is being sent.
        return HttpReply{200,
                         {},
                         page ? "text/html; charset=utf-8" : "application/octet-stream",
                         {{"Accept-Ranges", "bytes"}},
                         path};
    });
}

void LoopbackServer::FailReply(std::size_t n, Fault fault) {
    std::scoped_lock lock(impl_->mutex);
    // Counts from the requests already received: after three of them, n = 2 marks the fifth. A
    // second plan for the same number replaces the first.
    impl_->faults[impl_->received + n] = fault;
}

void LoopbackServer::SetRateLimit(std::size_t bytesPerSecond) {
    impl_->pacer.SetRate(bytesPerSecond);
}

void LoopbackServer::ReleaseStalls() {
    {
        std::scoped_lock lock(impl_->mutex);
        // Frees the replies that are stalled or trickling now; one that starts later waits for the
        // next call.
        ++impl_->releaseCount;
    }
    impl_->released.notify_all();
}

std::vector<HttpRequest> LoopbackServer::Requests() const {
    // Returns a copy made under the lock, so the caller can read it while further requests arrive.
    std::scoped_lock lock(impl_->mutex);
    return impl_->log;
}

} // namespace Testing
