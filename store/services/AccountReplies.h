#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"

#include <initializer_list>
#include <string>
#include <utility>

// What the account manager's call files share to build their calls and read the server's replies. Main thread only,
// while the services live.
namespace BookStore::AccountReplies {

inline UserPreferences& User() {
    return *UserPreferences::Instance();
}

// A call's parameter map, its entries in the given order.
inline DataTree::MapPtr Params(std::initializer_list<std::pair<const char*, DataTree::Value>> entries) {
    auto params = std::make_shared<DataTree::Map>();
    for (const auto& [key, value] : entries)
        params->Set(key, value);
    return params;
}

// The reply as a map, or null when it is anything else.
inline DataTree::MapPtr MapOf(const DataTree::Value& reply) {
    const auto* map = reply.If<DataTree::MapPtr>();
    return map ? *map : nullptr;
}

// The per-field messages of a reply's error, or null when it carries none.
inline DataTree::MapPtr ErrorData(const DataTree::Map& reply) {
    const auto error = HashtableExtensions::Get<DataTree::MapPtr>(reply, "error", nullptr);
    return error ? HashtableExtensions::Get<DataTree::MapPtr>(*error, "data", nullptr) : nullptr;
}

// The failure handler of a call whose only failure is the lost connection.
inline AccountManager::OnError ConnectionLost(AccountManager::OnResult onComplete) {
    return [onComplete = std::move(onComplete)](const std::string&) {
        if (onComplete) onComplete(AccountManager::CONNECTION_ERROR, false);
    };
}

} // namespace BookStore::AccountReplies
