/*
 * Sends single requests to a loopback server or to files on disk and checks what the request
 * reports afterwards: status, headers, body, progress and error text. The server echoes what it
 * received, answers with a status named in the path, and serves a folder with a 3000-byte book, so
 * expected values follow from what was sent. Tests shape a request, pass it to Run, which sends it
 * and polls, and then read the result. Three endings are kept apart: success, an error status with
 * a body but no error text, and a failure that has an error text.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/Network.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/PollNetwork.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using Engine::Network;
using Engine::WebRequest;
using Testing::HttpReply;
using Testing::HttpRequest;

namespace {

// The same size gives the same bytes each time. Neighbours differ by 7 letters, or by 8 where a
// new stretch of 251 begins: 0 gives 'a', 1 gives 'h', 4 gives 'c' (28 % 26 = 2). A slice that
// starts one byte off therefore never matches.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string, so comparing it with real content fails.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

// Counts completions and checks that each arrives for the request it was raised on.
struct Completions {
    int count = 0;
    Engine::Connection connection;
    // The listener holds this object's address and a reference to the request, so the object must
    // stay where it was built and the request must exist for as long as completions can arrive.
    explicit Completions(WebRequest& request) {
        connection = Engine::Connection(request.Completed(), [this, &request](WebRequest& done) {
            EXPECT_EQ(&done, &request);
            EXPECT_TRUE(done.IsDone());
            ++count;
        });
    }
};

class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() {
        // Answers with what it received, so that a test sees what went over the wire.
        server.Route("GET", "/echo", Echo);
        server.Route("POST", "/echo", Echo);
        server.Route("PUT", "/echo", Echo);
        // The number in the path becomes the status: /status/404 is answered with 404.
        server.Route("GET", "/status/([0-9]+)", [](const HttpRequest& request) {
            return HttpReply{std::stoi(request.matches[1]), "status body", "text/plain", {}};
        });
        files.Write("book.zip", content);
        server.ServeFolder("/files/", files.Path());
    }

    // Builds method|content type|X-Book|body, with "-" for a header that did not come, so that a
    // missing header and an empty one look different. A plain GET gives "GET|-|-|".
    static HttpReply Echo(const HttpRequest& request) {
        return HttpReply{200,
                         request.method + "|" + request.Header("Content-Type").value_or("-") + "|" +
                             request.Header("X-Book").value_or("-") + "|" + request.body,
                         "text/plain",
                         {{"X-Reply", "yes"}}};
    }

    // Sends and polls until done; fails the test when it never ends.
    void Run(const std::shared_ptr<WebRequest>& request) {
        request->Send(network);
        // A failed ASSERT leaves only this method; the calling test goes on to its own checks.
        ASSERT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); })) << request->Url();
    }

    Testing::LogWatch watch;
    // Declared before the server that serves it, so the folder outlives the server.
    Testing::TempFolder files;
    // Many expected values rest on this length: the Content-Length, the ranges, the body limits
    // and the chunk positions.
    const std::string content = Pattern(3000);
    Testing::LoopbackServer server;
    Network network;
};

TEST_F(WebRequestTest, MethodsCarryHeadersAndBodies) {
    struct Case {
        WebRequest::Method method;
        std::string body;
        std::string contentType;
        std::string expected;
    };
    // The body with a zero byte needs its length of 7 spelled out, as a plain literal would end at
    // "bin". The last case shows that an empty body still carries its content type.
    const std::vector<Case> cases{
        {WebRequest::Method::Get, "", "", "GET|-|tale|"},
        {WebRequest::Method::Post, "{\"a\":1}", "application/json", "POST|application/json|tale|{\"a\":1}"},
        {WebRequest::Method::Put, std::string("bin\0ary", 7), "application/octet-stream",
         "PUT|application/octet-stream|tale|" + std::string("bin\0ary", 7)},
        {WebRequest::Method::Post, "", "application/cbor", "POST|application/cbor|tale|"},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Create(c.method, server.Url("/echo"));
        // GET gets no body at all, not even an empty one, which is why its echo has "-" for the
        // content type.
        if (c.method != WebRequest::Method::Get)
            request->SetBody(std::vector<std::uint8_t>(c.body.begin(), c.body.end()), c.contentType);
        request->SetHeader("X-Book", "tale");
        Completions completions(*request);
        Run(request);
        EXPECT_TRUE(request->Succeeded()) << request->Error();
        EXPECT_EQ(request->StatusCode(), 200);
        EXPECT_EQ(request->Text(), c.expected);
        // The server sends "X-Reply"; reply headers are found whatever the case of their letters.
        EXPECT_EQ(request->ResponseHeader("x-REPLY"), "yes");
        EXPECT_EQ(request->UploadProgress().bytes, c.body.size());
        EXPECT_EQ(completions.count, 1);
    }
    EXPECT_EQ(network.InFlight(), 0U);
}

TEST_F(WebRequestTest, HeadReportsTheSizeWithoutTheBody) {
    auto request = WebRequest::Head(server.Url("/files/book.zip"));
    Run(request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->ResponseHeader("Content-Length"), "3000");
    EXPECT_TRUE(request->Body().empty());
    // Shows that the size came from a real HEAD and not from a GET whose body was thrown away.
    EXPECT_EQ(server.Requests().back().method, "HEAD");
}

TEST_F(WebRequestTest, ABodyBeyondItsLimitFailsTheRequest) {
    // The limit is inclusive: 3000 lets the 3000 bytes through, 2999 fails the request.
    for (const auto [limit, succeeds] : {std::pair{content.size(), true}, std::pair{content.size() - 1, false}}) {
        auto request = WebRequest::Get(server.Url("/files/book.zip"));
        request->SetBodyLimit(limit);
        Run(request);
        EXPECT_EQ(request->Succeeded(), succeeds) << limit;
        if (succeeds) EXPECT_EQ(request->Text(), content);
        if (!succeeds) EXPECT_NE(request->Error().find("reply too large"), std::string::npos) << request->Error();
    }
    auto cut = WebRequest::Get(server.Url("/files/book.zip"));
    // With Truncate, going past the limit is no error: the first 100 bytes are kept, and Truncated
    // tells the caller that there was more.
    cut->SetBodyLimit(100, WebRequest::BodyOverflow::Truncate);
    Run(cut);
    EXPECT_TRUE(cut->Succeeded()) << cut->Error();
    EXPECT_TRUE(cut->Truncated());
    EXPECT_EQ(cut->Text(), content.substr(0, 100));
}

TEST_F(WebRequestTest, ErrorStatusIsNoTransportFailure) {
    for (const int status : {404, 500}) {
        auto request = WebRequest::Get(server.Url("/status/" + std::to_string(status)));
        Run(request);
        // Succeeded takes the status into account, while an empty error text says that a reply did
        // arrive. Callers need both to tell a 404 from a lost connection.
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Error(), "");
        EXPECT_EQ(request->StatusCode(), status);
        EXPECT_EQ(request->Text(), "status body");
    }
}

TEST_F(WebRequestTest, RangesAreClampedToTheFile) {
    struct Case {
        std::uint64_t first;
        std::optional<std::uint64_t> last;
        std::size_t from, count;
        std::string contentRange;
    };
    // Both ends of a range are included, so 0 to 2048 is 2049 bytes. Without a last byte the range
    // runs to the end of the file: from 1000 that leaves 2000.
    const std::vector<Case> cases{
        {0, 2048, 0, 2049, "bytes 0-2048/3000"},
        {2900, 2900 + 1048575, 2900, 100, "bytes 2900-2999/3000"}, // the last chunk of a download asks past the end
        {1000, std::nullopt, 1000, 2000, "bytes 1000-2999/3000"},
    };
    for (const auto& c : cases) {
        // Local files follow the same ranges, but the status and header checks apply to HTTP only.
        for (const bool local : {false, true}) {
            auto request =
                WebRequest::Get(local ? WebRequest::FileUrl(files.Path() / "book.zip") : server.Url("/files/book.zip"));
            request->SetRange(c.first, c.last);
            Run(request);
            ASSERT_TRUE(request->Succeeded()) << request->Error();
            EXPECT_EQ(request->Text(), content.substr(c.from, c.count)) << c.first << (local ? " local" : " http");
            EXPECT_EQ(request->DownloadProgress().bytes, c.count);
            if (!local) {
                EXPECT_EQ(request->StatusCode(), 206);
                EXPECT_EQ(request->ResponseHeader("content-range"), c.contentRange);
                // The total is that of the range, not of the file: the clamped case counts to 100,
                // not 3000.
                EXPECT_EQ(request->DownloadProgress().total, c.count);
                EXPECT_FLOAT_EQ(request->DownloadProgress().Fraction(), 1.0f);
            }
        }
    }
    auto past = WebRequest::Get(server.Url("/files/book.zip"));
    // The last byte is at 2999, so a range from 3000 holds nothing that could be clamped and is
    // refused with 416.
    past->SetRange(3000, 4000);
    Run(past);
    EXPECT_EQ(past->StatusCode(), 416);
    EXPECT_FALSE(past->Succeeded());
}

TEST_F(WebRequestTest, DownloadAppendsChunksToAPartialFile) {
    const auto partial = files.Write("partial.zip", content.substr(0, 1000));
    std::size_t position = 1000;
    // From 1000, the first chunk brings 1024 bytes and the second starts at 2024, where only 976
    // are left; 2024 + 976 = 3000 ends the loop. Moving on by the bytes that arrived, not by those
    // asked for, is what makes the short last chunk come out right.
    while (position < content.size()) {
        // The query does not change which file is served; it marks the request so that the
        // server's list shows where the last chunk began.
        auto chunk = WebRequest::Get(server.Url("/files/book.zip?index=" + std::to_string(position)));
        chunk->SetRange(position, position + 1023);
        chunk->WriteToFile(partial, true);
        Run(chunk);
        ASSERT_TRUE(chunk->Succeeded()) << chunk->Error();
        // Bytes written to a file are not kept in the body as well.
        EXPECT_TRUE(chunk->Body().empty());
        position += chunk->DownloadProgress().bytes;
    }
    EXPECT_EQ(ReadFile(partial), content);
    EXPECT_EQ(server.Requests().back().Param("index"), "2024");

    // A reply that is no success leaves the file alone; a fresh download replaces it.
    auto missing = WebRequest::Get(server.Url("/files/nothing.zip"));
    // Appending is on, so the text of an error page would end up behind the book if the status
    // were not looked at first.
    missing->WriteToFile(partial, true);
    Run(missing);
    EXPECT_EQ(missing->StatusCode(), 404);
    EXPECT_EQ(ReadFile(partial), content);
    auto whole = WebRequest::Get(server.Url("/files/book.zip"));
    // Ten bytes over a file of 3000: if the old content were only overwritten from the front, its
    // tail would still be there.
    whole->SetRange(0, 9);
    whole->WriteToFile(partial, false);
    Run(whole);
    EXPECT_EQ(ReadFile(partial), content.substr(0, 10));

    auto unwritable = WebRequest::Get(server.Url("/files/book.zip"));
    // The missing folder is not created; the request fails although the server has the file.
    unwritable->WriteToFile(files.Path() / "no-such-folder" / "x.zip", false);
    Run(unwritable);
    EXPECT_FALSE(unwritable->Succeeded());
    EXPECT_NE(unwritable->Error().find("could not write"), std::string::npos) << unwritable->Error();
}

TEST_F(WebRequestTest, LocalFilesReadAsyncOrAtOnce) {
    // The spaces put the path's way into a file URL and back to the test as well.
    const auto path = files.Write("a folder/page 1.bor", "page bytes");
    auto request = WebRequest::Get(WebRequest::FileUrl(path));
    Completions completions(*request);
    Run(request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // A local file has no HTTP status, so 0 goes together with success here and the status cannot
    // be used to judge it.
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_EQ(request->Text(), "page bytes");
    EXPECT_EQ(completions.count, 1);

    // Packed files are read at once, with no network at all.
    auto packed = WebRequest::Get(WebRequest::FileUrl(path));
    Completions packedCompletions(*packed);
    // The completion is raised inside this call, as no network is there to poll.
    EXPECT_TRUE(packed->SendAndWait());
    EXPECT_EQ(packed->Text(), "page bytes");
    EXPECT_EQ(packedCompletions.count, 1);

    for (const bool wait : {false, true}) {
        auto missing = WebRequest::Get(WebRequest::FileUrl(files.Path() / "missing.bor"));
        if (wait)
            EXPECT_FALSE(missing->SendAndWait());
        else
            Run(missing);
        EXPECT_FALSE(missing->Succeeded());
        EXPECT_FALSE(missing->Error().empty());
    }

    // Refused before anything is sent. The empty request list proves it only because nothing
    // earlier in this test went to the server.
    auto remote = WebRequest::Get(server.Url("/echo"));
    EXPECT_FALSE(remote->SendAndWait());
    EXPECT_NE(remote->Error().find("only local files"), std::string::npos);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequestTest, RefusesUnsafeLocationsAndHeaders) {
    server.Route("GET", "/to-file", [&](const HttpRequest&) {
        return HttpReply{302, "", "text/plain", {{"Location", WebRequest::FileUrl(files.Path() / "book.zip")}}};
    });
    server.Route("GET", "/to-echo", [&](const HttpRequest&) {
        return HttpReply{302, "", "text/plain", {{"Location", server.Url("/echo")}}};
    });

    // A redirect to another HTTP address is followed, so the refusal of the next one comes down to
    // where it points.
    auto followed = WebRequest::Get(server.Url("/to-echo"));
    Run(followed);
    EXPECT_TRUE(followed->Succeeded()) << followed->Error();
    EXPECT_EQ(followed->Text(), "GET|-|-|");

    auto toFile = WebRequest::Get(server.Url("/to-file"));
    Run(toFile);
    EXPECT_FALSE(toFile->Succeeded());
    EXPECT_FALSE(toFile->Error().empty());
    // Failing is not enough: the start of the local file must not show up in the reply either.
    EXPECT_EQ(toFile->Text().find(content.substr(0, 20)), std::string_view::npos);

    // Taken after the redirects, so the check at the end covers the requests below, none of which
    // may reach the server.
    const std::size_t before = server.Requests().size();
    auto ftp = WebRequest::Get("ftp://127.0.0.1/book.zip");
    Completions ftpCompletions(*ftp);
    // A scheme that is refused still ends the ordinary way, with an error text and one completion.
    Run(ftp);
    EXPECT_NE(ftp->Error().find("unsupported"), std::string::npos) << ftp->Error();
    EXPECT_EQ(ftpCompletions.count, 1);

    // A line break in the value, a colon in the name and a line break in the name would each
    // change how the header lines are read; the first would add a header of its own, X-Forged.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"X-Book", "tale\r\nX-Forged: 1"}, {"X-Bad:Name", "v"}, {"X-Book\n", "v"}}) {
        auto request = WebRequest::Get(server.Url("/echo"));
        request->SetHeader(name, value);
        Run(request);
        EXPECT_EQ(request->Error(), "invalid request header");
    }
    EXPECT_EQ(server.Requests().size(), before);
}

} // namespace
