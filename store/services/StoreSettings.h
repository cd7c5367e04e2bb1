#pragma once

#include <string>

namespace BookStore {

// Where the store server is and how the app introduces itself to it. None of these has a built-in value: they come
// from the environment (STORYSHELF_SERVER, STORYSHELF_STORE, STORYSHELF_ACCESS_KEY), and without a server address
// the device counts as offline.
struct StoreSettings {
    static constexpr const char* SERVER_VARIABLE = "STORYSHELF_SERVER";
    static constexpr const char* STORE_VARIABLE = "STORYSHELF_STORE";
    static constexpr const char* ACCESS_KEY_VARIABLE = "STORYSHELF_ACCESS_KEY";

    // The server's base address, without a trailing "/".
    std::string server;
    // The store's name: sent with API calls and the name of the store's folder on the server.
    std::string storeName;
    // Sent as "X-AccessKey" with every API call.
    std::string accessKey;

    [[nodiscard]] static StoreSettings FromEnvironment();
};

} // namespace BookStore
