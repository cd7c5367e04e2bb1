#pragma once

#include "store/services/StoreSettings.h"

namespace Engine {
class Object;
}

namespace BookStore {

// Puts the store's services on one object that lives for the whole run, in the order in which they must wake: the
// host and the device settings first (the asset manager reads both when it wakes), then the user's preferences,
// the asset manager, the download queue, the account manager and the log forwarder.
class StoreServices {
public:
    StoreServices() = delete;
    static void AddTo(Engine::Object& object, const StoreSettings& settings);
};

} // namespace BookStore
