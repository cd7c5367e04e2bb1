/*
 * Turns bytes into hex text and back and makes test data, so that tests can state and compare
 * binary content readably.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fmt/format.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

// "00 A2 42" to bytes; spaces are ignored.
inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. "A2" gives 10 * 16 + 2 = 162.
    int high = -1;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        // Any character that is not a hex digit is skipped, even inside a pair, and a lone last
        // digit yields no byte.
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

inline std::string ToHex(std::span<const uint8_t> bytes) {
    std::string text;
    for (const uint8_t b : bytes)
        text += fmt::format("{}{:02X}", text.empty() ? "" : " ", b);
    return text;
}

inline std::string HexAt(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
    // An offset equal to the size is allowed and gives an empty text; a count past the end is
    // clipped.
    if (offset > bytes.size()) return "<short>";
    return ToHex(std::span(bytes).subspan(offset, std::min(count, bytes.size() - offset)));
}

// Bytes that no compressor shrinks, so that an archive's size is known; the same seed gives the same bytes.
inline std::string Noise(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761U + 1;
    for (char& byte : bytes) {
        state = state * 1664525U + 1013904223U;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace Testing
