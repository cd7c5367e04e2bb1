#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Text helpers for the codecs. Strings in the data tree are UTF-8; the formats count and write UTF-16 code units, so
// these convert between the two. Malformed input never fails: each bad byte, and each surrogate half without its
// partner, becomes U+FFFD.
namespace DataTree::Utf {

constexpr char32_t REPLACEMENT = 0xFFFD;

[[nodiscard]] bool IsAscii(std::string_view text);
// The length in UTF-16 code units.
[[nodiscard]] size_t Utf16Length(std::string_view text);
// The code point at position, moving position past it.
char32_t NextCodePoint(std::string_view text, size_t& position);
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes UTF-8 bytes leniently. Surrogate halves written one by one in three bytes each are joined again.
[[nodiscard]] std::string FromUtf8Bytes(std::span<const uint8_t> bytes);
// Joins UTF-16 code units into UTF-8.
[[nodiscard]] std::string FromUtf16(std::span<const char16_t> units);

// Calls unit(char16_t) for each UTF-16 code unit of the text.
template <typename F>
void ForEachUtf16Unit(std::string_view text, F&& unit) {
    size_t position = 0;
    while (position < text.size()) {
        const char32_t c = NextCodePoint(text, position);
        if (c >= 0x10000) {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
}

// Writes one UTF-16 code unit in one to three bytes, as the binary formats do (a surrogate half takes three).
template <typename Out>
void PutCodeUnit(Out& out, char16_t u) {
    if (u < 0x80) {
        out.U8(static_cast<uint8_t>(u));
    } else if (u < 0x800) {
        out.U8(static_cast<uint8_t>(0xC0 | (u >> 6)));
        out.U8(static_cast<uint8_t>(0x80 | (u & 0x3F)));
    } else {
        out.U8(static_cast<uint8_t>(0xE0 | (u >> 12)));
        out.U8(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
        out.U8(static_cast<uint8_t>(0x80 | (u & 0x3F)));
    }
}

} // namespace DataTree::Utf
