#include "store/app/AppLinks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace BookStore {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read on the main thread at start-up
    return value ? std::string(value) : std::string();
}

// Compared with the start of a link in lower case; a link must hold more than its scheme.
constexpr std::array<std::string_view, 5> OPENABLE_SCHEMES{"http:", "https:", "mailto:", "market:", "itms-apps:"};
constexpr std::size_t LONGEST_SCHEME = 16;

} // namespace

AppLinks AppLinks::FromEnvironment() {
    return {Variable(SUPPORT_MAIL_VARIABLE), Variable(TERMS_VARIABLE), Variable(PRIVACY_VARIABLE)};
}

bool AppLinks::IsOpenable(std::string_view url) {
    std::string lower(url.substr(0, std::min(url.size(), LONGEST_SCHEME)));
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::ranges::any_of(OPENABLE_SCHEMES, [&lower](std::string_view scheme) {
        return lower.starts_with(scheme) && lower.size() > scheme.size();
    });
}

} // namespace BookStore
