/*
 * Reads the store settings from environment variables; an unset variable gives an empty string.
 */
#include "store/services/StoreSettings.h"

#include <cstdlib>

namespace BookStore {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    // Building a std::string from a null pointer is undefined, hence the test.
    return value != nullptr ? value : "";
}

} // namespace

StoreSettings StoreSettings::FromEnvironment() {
    StoreSettings settings;
    settings.server = Variable(SERVER_VARIABLE);
    // Strips repeated slashes too: "host//" becomes "host".
    while (settings.server.ends_with('/'))
        settings.server.pop_back();
    settings.storeName = Variable(STORE_VARIABLE);
    settings.accessKey = Variable(ACCESS_KEY_VARIABLE);
    return settings;
}

} // namespace BookStore
