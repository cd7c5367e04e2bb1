#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// One character of a UTF-8 text and the byte at which its encoding starts.
struct Utf8Char {
    char32_t code;
    std::uint32_t byte;
};

// Decodes UTF-8 without ever reading past the end. Every byte that cannot start or continue a well-formed sequence
// (a lone continuation byte, a truncated sequence, an overlong form, a surrogate, a value above U+10FFFF) becomes one
// U+FFFD, as the Unicode standard recommends for maximal subparts, and decoding resumes at the next byte.
std::vector<Utf8Char> DecodeUtf8(std::string_view text);

void AppendUtf8(char32_t code, std::string& out);

} // namespace Engine
