#include "store/app/AppLinks.h"

#include <cstdlib>

namespace BookStore {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read on the main thread at start-up
    return value ? std::string(value) : std::string();
}

} // namespace

AppLinks AppLinks::FromEnvironment() {
    return {Variable(SUPPORT_MAIL_VARIABLE), Variable(TERMS_VARIABLE), Variable(PRIVACY_VARIABLE)};
}

} // namespace BookStore
