/*
 * Runs the local store on a loopback server and talks to it over real HTTP, so that serving files
 * and answering calls are tested from the client's side. Tests that make calls pass them to Post,
 * which encodes them as one batch, sends it through Fetch and decodes the reply; Result and Error
 * then pick out the half of interest. Most calls need a user key, which Register gets first. Each
 * test has a fixture of its own, so accounts, events and recorded calls start empty. The last test
 * starts the tool as a child process and reaches it only through its output, its port and a
 * signal.
 */
#include "local-store/LocalStore.h"

#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/PollNetwork.h"
#include "support/TempFolder.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using DataTree::List;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;
using Engine::WebRequest;

// Handed to posix_spawn below, so that the child runs with the environment of the test.
extern char** environ;

namespace {

constexpr const char* ACCESS_KEY = "A1f7C8v4E5h8X5n1";

// Lets a call's parameters be written in place with mixed types, since text, numbers, flags and
// nested lists each convert to a Value.
MapPtr MapOf(std::initializer_list<std::pair<const char*, Value>> entries) {
    auto map = std::make_shared<Map>();
    for (const auto& [key, value] : entries)
        map->Set(key, value);
    return map;
}

class LocalStoreTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the store is given its folder while that is
    // still empty, and the files appear in it afterwards.
    LocalStoreTest() {
        folder.Write("data.time", "1700000000");
        folder.Write("books/bear/android-ru-lowres.zip", archive);
        folder.Write("covers/ru/bear.jpg", "jpeg");
    }

    // Blocks while the network is polled. A request that never finishes is only recorded as a
    // failure and still handed back, so the caller's own checks run on it too.
    std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> request) {
        request->Send(network);
        EXPECT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); }));
        return request;
    }

    // Sends one batch and returns the decoded reply, or null for an HTTP failure.
    Value Post(const std::vector<std::pair<std::string, MapPtr>>& calls, const std::string& userKey = {},
               const std::string& accessKey = ACCESS_KEY) {
        // Ids count up from 1 in the order of the calls, which lets a test match answers to calls.
        // Null params are sent as an empty map, so a call without arguments can be written with
        // nullptr.
        auto batch = std::make_shared<List>();
        int id = 0;
        for (const auto& [method, params] : calls) {
            batch->emplace_back(MapOf({{"params", params ? params : std::make_shared<Map>()},
                                       {"jsonrpc", "2.0"},
                                       {"id", ++id},
                                       {"method", method}}));
        }
        auto request = WebRequest::Create(WebRequest::Method::Post, server.Url("/api/bookstore.bor"));
        request->SetBody(BOR::Encode(Value(batch)), "application/octet-stream");
        request->SetHeader("X-AccessKey", accessKey);
        request->SetHeader("X-Accept-Language", "ru");
        if (!userKey.empty()) request->SetHeader("X-UserKey", userKey);
        // Kept in the fixture because a failed request returns a null Value, which says nothing of
        // the status.
        lastStatus = Fetch(request)->StatusCode();
        if (!request->Succeeded()) return {};
        return BOR::Decode(request->Body()).value;
    }

    // Null unless the reply is a map whose "result" is a map. It therefore suits the reply to a
    // single call; a batch of several comes back as a list, and book/all puts a list under
    // "result", so tests take those apart themselves.
    static MapPtr Result(const Value& reply) {
        const auto* map = reply.If<MapPtr>();
        return map && *map ? HashtableExtensions::Get<MapPtr>(**map, "result", nullptr) : nullptr;
    }
    static MapPtr Error(const Value& reply) {
        const auto* map = reply.If<MapPtr>();
        return map && *map ? HashtableExtensions::Get<MapPtr>(**map, "error", nullptr) : nullptr;
    }

    // Sent without a user key, as this is the call that hands one out. The device is the same each
    // time, which the account test relies on. An empty string means that no key came back.
    std::string Register() {
        const auto result = Result(Post({{"user/mobile_register", MapOf({{"deviceid", "device-1"}})}}));
        return result ? HashtableExtensions::Get<std::string>(*result, "user_key", std::string()) : "";
    }

    // Declared first, so it is destroyed last, after the store, the server and the network have
    // gone.
    Testing::LogWatch watch;
    Testing::TempFolder folder;
    const std::string archive = std::string(3000, 'z');
    Testing::LoopbackServer server;
    // Takes the server and the folder, so both must stay declared above it: they are then built
    // before the store and destroyed after it.
    Tools::LocalStore store{server, {folder.Path(), "tales", ACCESS_KEY}};
    Engine::Network network;
    long lastStatus = 0;
};

TEST_F(LocalStoreTest, ServesTheStoreFolderWithHeadAndRangesClampedToTheFile) {
    auto head = Fetch(WebRequest::Head(store.StoreUrl() + "/books/bear/android-ru-lowres.zip"));
    EXPECT_TRUE(head->Succeeded()) << head->Error();
    EXPECT_EQ(head->ResponseHeader("Content-Length"), "3000");

    // Asks for bytes 2048 to 1050623 of a file of 3000. The answer stops at the last byte, 2999,
    // which leaves 3000 - 2048 = 952 bytes. The query must not be taken as part of the file name.
    auto last = WebRequest::Get(store.StoreUrl() + "/books/bear/android-ru-lowres.zip?index=2048");
    last->SetRange(2048, 2048 + 1048575);
    Fetch(last);
    EXPECT_EQ(last->StatusCode(), 206);
    EXPECT_EQ(last->ResponseHeader("Content-Range"), "bytes 2048-2999/3000");
    EXPECT_EQ(last->Body().size(), 952U);

    EXPECT_EQ(Fetch(WebRequest::Get(store.StoreUrl() + "/data.time"))->Text(), "1700000000");
    // The folder does hold a data.time, but neither a path that climbs out of the store's name nor
    // one under another name may reach it.
    EXPECT_EQ(Fetch(WebRequest::Get(store.StoreUrl() + "/../data.time"))->StatusCode(), 404);
    EXPECT_EQ(Fetch(WebRequest::Get(server.Url("/other/data.time")))->StatusCode(), 404);
}

TEST_F(LocalStoreTest, RefusesCallsWithoutTheAccessKeyAndKeyedCallsWithoutAUserKey) {
    // A wrong access key refuses the whole request at the HTTP level, so there is no reply to
    // decode and only the status tells why.
    EXPECT_TRUE(Post({{"user/mobile_register", nullptr}}, {}, "wrong").IsNull());
    EXPECT_EQ(lastStatus, 403);

    // A user key that the store never gave out is refused inside the reply instead: the request
    // itself succeeds and the call gets an error with a code.
    const auto refused = Error(Post({{"book/all", MapOf({{"timestamp", 0.0}})}}, "made-up key"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(HashtableExtensions::Get<int32_t>(*refused, "code", 0), -32005);

    const std::string key = Register();
    ASSERT_EQ(key.size(), 32U);
    EXPECT_TRUE(Result(Post({{"misc/versions", nullptr}}, key)));
    // The language and the user key travel as headers rather than as parameters, so the store's
    // record of the call shows that both were read.
    EXPECT_EQ(store.Calls().back().language, "ru");
    EXPECT_EQ(store.Calls().back().userKey, key);
}

TEST_F(LocalStoreTest, ABatchIsAnsweredByOneMapPerCallAndASingleCallByAMap) {
    const std::string key = Register();
    const Value reply = Post({{"book/all", MapOf({{"timestamp", 0.0}})},
                              {"misc/server_time", nullptr},
                              {"misc/versions", nullptr},
                              {"no/such", nullptr}},
                             key);
    const auto* list = reply.If<ListPtr>();
    ASSERT_TRUE(list && *list);
    ASSERT_EQ((*list)->size(), 4U);
    // Answers stand in the order of the calls, so the entry at index 0 has id 1 and the one at
    // index 3 has id 4.
    for (int i = 0; i < 4; ++i) {
        const auto& response = *(*list)->at(i).If<MapPtr>();
        EXPECT_EQ(HashtableExtensions::Get<int32_t>(*response, "id", 0), i + 1);
    }
    // The list is empty although the folder holds a bear book: a new user has no state for any
    // book yet.
    const auto books = HashtableExtensions::Get<ListPtr>(*(*(*list)->at(0).If<MapPtr>()), "result", nullptr);
    ASSERT_TRUE(books);
    EXPECT_TRUE(books->empty());
    // The clock cannot be compared exactly, so the check only asks for more than a Unix time in
    // seconds that has long passed.
    EXPECT_GT(HashtableExtensions::Get<double>(*(*(*list)->at(1).If<MapPtr>()), "result", 0.0), 1.6e9);
    EXPECT_EQ(HashtableExtensions::Get<int32_t>(*Result((*list)->at(2)), "android", 0), 1);
    // An unknown method fails alone, with the JSON-RPC code for a method not found; the three
    // calls before it in the batch are still answered.
    EXPECT_EQ(HashtableExtensions::Get<int32_t>(*Error((*list)->at(3)), "code", 0), -32601);
}

TEST_F(LocalStoreTest, LinksOnlyBooksThatHaveAFolder) {
    const std::string key = Register();
    const auto link = Result(Post({{"book/get_link", MapOf({{"book", "bear"}, {"store", "tales"}})}}, key));
    ASSERT_TRUE(link);
    // The link is relative to the store's address: the first test reads the archive of this book
    // under the same path.
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*link, "link", std::string()), "/books/bear/");
    // Only "wolf" is simply absent. ".." and "../books/bear" lead to folders that do exist, and an
    // empty name would stand for the books folder itself, so looking for a folder is not enough to
    // refuse them.
    for (const char* book : {"wolf", "..", "../books/bear", ""}) {
        EXPECT_TRUE(Error(Post({{"book/get_link", MapOf({{"book", book}, {"store", "tales"}})}}, key))) << book;
    }
}

TEST_F(LocalStoreTest, AccountsSignUpSignInAndKeepTheirBookState) {
    const std::string anonymous = Register();
    // Book state is made under the anonymous key first, to see below that signing up carries it
    // over to the account.
    Post({{"book/favorite", MapOf({{"book", "bear"}, {"favorite", true}})}}, anonymous);
    Post({{"book/rate", MapOf({{"book", "bear"}, {"rate", 4.0f}})}}, anonymous);

    const auto shortPassword = Error(Post(
        {{"user/register", MapOf({{"email", "a@b.ru"}, {"password", "123"}, {"deviceid", "device-1"}})}}, anonymous));
    ASSERT_TRUE(shortPassword);
    // The error's data is keyed by the field at fault, here the password of three characters.
    EXPECT_TRUE(HashtableExtensions::Get<MapPtr>(*shortPassword, "data", nullptr)->Contains("password"));

    const auto signedUp = Result(
        Post({{"user/register", MapOf({{"email", "a@b.ru"}, {"password", "secret1"}, {"deviceid", "device-1"}})}},
             anonymous));
    ASSERT_TRUE(signedUp);
    const std::string account = HashtableExtensions::Get<std::string>(*signedUp, "user_key", std::string());
    EXPECT_NE(account, anonymous);

    // Asked with the account's key, which has rated nothing itself: the one entry comes from the
    // anonymous user. The rate was sent as 4.0 and reads back as a whole 4; the default of -1
    // would show that it is missing.
    const auto books = Post({{"book/all", MapOf({{"timestamp", 0.0}})}}, account);
    const auto list = HashtableExtensions::Get<ListPtr>(**books.If<MapPtr>(), "result", nullptr);
    ASSERT_TRUE(list && list->size() == 1);
    const Map& bear = **list->front().If<MapPtr>();
    EXPECT_EQ(HashtableExtensions::Get<std::string>(bear, "key", std::string()), "bear");
    EXPECT_EQ(HashtableExtensions::Get<int32_t>(bear, "user_rate", -1), 4);
    EXPECT_TRUE(HashtableExtensions::Get<bool>(bear, "favorite", false));

    const auto wrong = Error(Post({{"user/sign_in", MapOf({{"email", "a@b.ru"}, {"password", "nope"}})}}, anonymous));
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(HashtableExtensions::Get<MapPtr>(*wrong, "data", nullptr)->Contains("password"));
    // The anonymous key still works after the sign-up, and signing in with it gives back the key
    // of the existing account rather than a new one.
    const auto signedIn = Result(
        Post({{"user/sign_in", MapOf({{"email", "a@b.ru"}, {"password", "secret1"}, {"merge", true}})}}, anonymous));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*signedIn, "user_key", std::string()), account);

    // The device is still signed in, so registering it again hands back the account with its e-mail.
    const auto again = Result(Post({{"user/mobile_register", MapOf({{"deviceid", "device-1"}})}}));
    ASSERT_TRUE(again);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*again, "email", std::string()), "a@b.ru");
    // Signing out unties the device from the account, so the next registration of the same device
    // gives a user without an e-mail.
    Post({{"user/sign_out", nullptr}}, account);
    const auto fresh = Result(Post({{"user/mobile_register", MapOf({{"deviceid", "device-1"}})}}));
    EXPECT_FALSE(fresh->Contains("email"));
}

TEST_F(LocalStoreTest, KeepsEventsAndForwardedLogLines) {
    const std::string key = Register();
    auto events = std::make_shared<List>();
    events->emplace_back(MapOf({{"event", "open"}, {"timestamp", 5}}));
    // Has no timestamp, unlike the event before it, and is kept all the same, in its place in the
    // list.
    events->emplace_back(MapOf({{"event", "book/open"}, {"book", "bear"}}));
    Post({{"events/bulk", MapOf({{"events", events}, {"platform", "android"}})}}, key);
    Post({{"debug", MapOf({{"message", "Error"}})}}, key);
    ASSERT_EQ(store.Events().size(), 2U);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*store.Events()[1], "book", std::string()), "bear");
    ASSERT_EQ(store.DebugLines().size(), 1U);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*store.DebugLines()[0], "message", std::string()), "Error");
}

// A child process with its standard output readable; stopped and reaped when this goes, whatever the test did.
class Child {
public:
    // The arguments are taken by value because argv needs pointers to writable characters; they
    // point into these strings, which live until the spawn is over. When the pipe or the spawn
    // fails, pid_ stays 0 and Running tells the caller.
    explicit Child(std::vector<std::string> arguments) {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output becomes the write end of the pipe, and the read end, which
        // belongs to the test, is closed.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The first argument is used as the path of the program, with no search through PATH. On
        // failure pid_ is set back to 0, since its content is then unspecified.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // The parent's write end is closed by now; were it still open, ReadLine would wait for
        // ever after the child's exit instead of seeing the end. The stream takes over the read
        // end and closes it.
        output_.reset(::fdopen(pipe[0], "r"));
    }
    // Two copies would signal and reap the same process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    [[nodiscard]] bool Running() const { return pid_ != 0; }
    // One line of its output without the line break; empty at the end.
    std::string ReadLine() {
        // Waits until a line arrives or the output ends. fgets takes at most 255 characters here,
        // so a longer line would come back in pieces.
        std::array<char, 256> line{};
        if (!output_ || std::fgets(line.data(), line.size(), output_.get()) == nullptr) return {};
        std::string text(line.data());
        // For a text of nothing but a line break the search gives npos, and npos + 1 wraps to 0,
        // so all of it is erased. A blank line thus looks the same as the end.
        text.erase(text.find_last_not_of('\n') + 1);
        return text;
    }
    // Stops it with SIGTERM; true when it then exits with status 0.
    bool Stop() {
        if (pid_ == 0) return false;
        // The id is cleared before the signal, so a second Stop, such as the destructor's after a
        // test has called it, does nothing and returns false.
        const pid_t stopping = std::exchange(pid_, 0);
        ::kill(stopping, SIGTERM);
        int status = 0;
        // A child that the signal kills outright did not exit by itself, so WIFEXITED is false and
        // so is the result.
        return ::waitpid(stopping, &status, 0) == stopping && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    // 0 means that there is no child. It must never reach kill, where 0 addresses the whole
    // process group of the test.
    pid_t pid_ = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> output_{nullptr, &std::fclose};
};

// The tool itself: it prints its address, serves, and stops cleanly on SIGTERM.
TEST(LocalStoreTool, ServesUntilItIsStopped) {
    Testing::LogWatch watch;
    Testing::TempFolder folder;
    folder.Write("data.time", "42");
    Child child({LOCAL_STORE_TOOL, folder.Path().string(), "--store", "tales", "--access-key", ACCESS_KEY});
    ASSERT_TRUE(child.Running());
    // Also the point of waiting: the address is needed for the request, and its port is not known
    // beforehand, so only the start of the line is checked.
    const std::string base = child.ReadLine();
    EXPECT_TRUE(base.starts_with("http://127.0.0.1:")) << base;

    Engine::Network network;
    auto request = WebRequest::Get(base + "/tales/data.time");
    request->Send(network);
    ASSERT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->Text(), "42");
    EXPECT_TRUE(child.Stop());
}

} // namespace
