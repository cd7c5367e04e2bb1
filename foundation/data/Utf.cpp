/*
 * Every UTF-8 reader here goes through DecodeAt, which advances the caller's position and lets
 * three-byte surrogate halves through. The two callers then treat those halves differently:
 * NextCodePoint replaces each one, while FromUtf8Bytes first tries to join a high half with the
 * low half after it. Both From functions build their result through AppendUtf8, and no state
 * outlives a call.
 */
#include "foundation/data/Utf.h"

namespace DataTree::Utf {

namespace {

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one sequence at position, allowing the three-byte forms of surrogate halves; invalid gives REPLACEMENT
// and consumes one byte.
char32_t DecodeAt(const uint8_t* bytes, size_t size, size_t& position) {
    // The position must be below size; this is not checked here.
    const uint8_t lead = bytes[position];
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads from 0xF5 up would pass
    // U+10FFFF, so both fall to the last branch with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++position;
        return REPLACEMENT;
    }
    if (size - position < length) {
        ++position;
        return REPLACEMENT;
    }
    for (size_t i = 1; i < length; ++i) {
        // Consuming only the lead keeps whatever follows it: E2 41 gives U+FFFD and then "A".
        if (!IsContinuation(bytes[position + i])) {
            ++position;
            return REPLACEMENT;
        }
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (bytes[position + i] & 0x3F);
    }
    // Catches what the lead alone can't show: E0 80 80 decodes to 0, below 0x800, and F4 90 80 80
    // to 0x110000.
    if (c < minimum || c > 0x10FFFF) {
        ++position;
        return REPLACEMENT;
    }
    position += length;
    return c;
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<uint8_t>(c) >= 0x80) return false;
    return true;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (static_cast<uint8_t>(text[position]) < 0x80) {
            ++position;
            ++units;
            continue;
        }
        // Counts through NextCodePoint just as ForEachUtf16Unit does, so the result equals the
        // number of units that function emits, malformed text included.
        units += NextCodePoint(text, position) >= 0x10000 ? 2 : 1;
    }
    return units;
}

char32_t NextCodePoint(std::string_view text, size_t& position) {
    const char32_t c = DecodeAt(reinterpret_cast<const uint8_t*>(text.data()), text.size(), position);
    return (IsHighSurrogate(c) || IsLowSurrogate(c)) ? REPLACEMENT : c;
}

// Does no checking: a surrogate half would come out as three bytes, so the callers here replace
// halves first.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string FromUtf8Bytes(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t position = 0;
    while (position < bytes.size()) {
        if (bytes[position] < 0x80) {
            out.push_back(static_cast<char>(bytes[position++]));
            continue;
        }
        char32_t c = DecodeAt(bytes.data(), bytes.size(), position);
        if (IsHighSurrogate(c)) {
            size_t next = position;
            // Looks ahead with a separate position, so that a sequence which is not a low half is
            // decoded again on its own. The 0 at the end of input is no low half either.
            const char32_t low = next < bytes.size() ? DecodeAt(bytes.data(), bytes.size(), next) : 0;
            if (IsLowSurrogate(low)) {
                // ED A0 BD ED B8 80 gives D83D and DE00, which join to 0x10000 + 0xF400 + 0x200 =
                // U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                position = next;
            } else {
                c = REPLACEMENT;
            }
        } else if (IsLowSurrogate(c)) {
            c = REPLACEMENT;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string FromUtf16(std::span<const char16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = REPLACEMENT;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace DataTree::Utf
