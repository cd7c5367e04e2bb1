#include "foundation/helpers/TextExtensions.h"

#include <array>
#include <cctype>

namespace {

// The UTF-8 forms of Unicode's White_Space characters: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
constexpr std::array<std::string_view, 25> UNICODE_SPACES{
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

// The length of the space that the text starts or ends with; 0 when it has none there.
std::size_t SpaceAtFront(std::string_view text) {
    for (const std::string_view space : UNICODE_SPACES)
        if (text.starts_with(space)) return space.size();
    return 0;
}

std::size_t SpaceAtBack(std::string_view text) {
    for (const std::string_view space : UNICODE_SPACES)
        if (text.ends_with(space)) return space.size();
    return 0;
}

} // namespace

std::string_view TextExtensions::Trim(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TextExtensions::TrimUnicode(std::string_view text) {
    while (const std::size_t size = SpaceAtFront(text))
        text.remove_prefix(size);
    while (const std::size_t size = SpaceAtBack(text))
        text.remove_suffix(size);
    return text;
}
