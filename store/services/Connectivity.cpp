/*
 * Checks the host and its address before asking the platform, so a missing host simply counts as
 * offline.
 */
#include "store/services/Connectivity.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "store/services/StoreHost.h"

namespace BookStore {

bool Connectivity::InternetAvailable() {
    const StoreHost* host = StoreHost::Instance();
    return host != nullptr && !host->Url().empty() && Engine::Runtime::Current().GetPlatform().Reachable();
}

} // namespace BookStore
