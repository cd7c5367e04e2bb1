#pragma once

#include "foundation/data/Map.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Testing {
class LoopbackServer;
}

namespace Tools {

// The store server for development and tests. It serves a store folder (the catalogue "data.bor" and its time stamp
// "data.time", covers, screenshots, avatars, book archives under "books/KEY/") at "/" + store name + "/", with HEAD
// and byte ranges, and answers every method of the store API (a BOR-encoded batch of JSON-RPC 2.0 calls, POSTed to
// "/api/bookstore.bor") with accounts kept in memory. Every API call must carry the access key, every keyed method a
// user key that this server gave out. It runs on a loopback server, so that a test can plan faults for the Nth reply
// and hold the replies to a rate.
class LocalStore {
public:
    struct Settings {
        std::filesystem::path folder;
        std::string storeName;
        std::string accessKey;
        // What "misc/versions" answers for every platform; above 1 the app asks to be updated.
        int requiredVersion = 1;
    };

    // One API call as it arrived, for tests; "X-UserKey" as sent, empty when absent.
    struct Call {
        std::string method;
        DataTree::MapPtr params;
        std::string userKey;
        std::string language;
    };

    // The routes stay on the server for as long as it runs, also after this object has gone.
    LocalStore(Testing::LoopbackServer& server, Settings settings);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // The address under which the folder is served: the server's base address, "/" and the store name.
    [[nodiscard]] std::string StoreUrl() const;

    // An e-mail account, as if it had signed up earlier.
    void AddAccount(const std::string& email, const std::string& password);
    void SetRequiredVersion(int version);
    // The next call of the method fails with the code and a bare message, as a server error that names no field.
    void RefuseNext(const std::string& method, int32_t code);

    // What has arrived so far, in order of arrival.
    [[nodiscard]] std::vector<Call> Calls() const;
    // Every event map of every "events/bulk" call.
    [[nodiscard]] std::vector<DataTree::MapPtr> Events() const;
    // The "params" maps of every "debug" call: forwarded log lines.
    [[nodiscard]] std::vector<DataTree::MapPtr> DebugLines() const;
    // The user key of every account that exists, anonymous ones included.
    [[nodiscard]] std::vector<std::string> UserKeys() const;

    struct State;

private:
    Testing::LoopbackServer& server_;
    std::shared_ptr<State> state_;
};

} // namespace Tools
