/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of what is not valid.
 * Decoding looks up the lead byte's form, checks each following byte against it and gathers the
 * payload bits; encoding picks one of four lengths by the size of the code.
 */
#include "engine/text/Utf8.h"

namespace Engine {

namespace {

constexpr char32_t MAX_CODE_POINT = 0x10FFFF;
constexpr char32_t SURROGATE_FIRST = 0xD800;
constexpr char32_t SURROGATE_LAST = 0xDFFF;

// True when the top two bits are 10, as in 0xA9.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// The lead byte's sequence length and the valid range of its second byte, which rules out overlongs, surrogates and
// values past the last code point before any further byte is read.
struct LeadForm {
    // Counts the lead byte too; 0 marks a byte that cannot start a sequence.
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

// 0xED must be tested before the 0xE1 to 0xEF range that contains it, or surrogates would pass the
// second-byte check. For example, 0xE0 needs a second byte from 0xA0, since E0 A0 80 is U+0800,
// the first code that needs three bytes.
LeadForm ClassifyLead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

std::vector<Utf8Char> DecodeUtf8(std::string_view text) {
    std::vector<Utf8Char> out;
    // Each character takes at least one byte, so this is enough room for all of them.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto start = static_cast<std::uint32_t>(at);
        if (lead < 0x80) {
            out.push_back({lead, start});
            ++at;
            continue;
        }
        const LeadForm form = ClassifyLead(lead);
        if (form.length == 0) {
            out.push_back({REPLACEMENT_CHARACTER, start});
            ++at;
            continue;
        }
        // Keeps the lead's payload bits: for length 3 the mask is 0x0F. E2 82 AC goes from 0x2 to
        // 0x82 to 0x20AC.
        char32_t code = lead & (0xFFU >> (form.length + 1));
        std::size_t next = at + 1;
        bool complete = true;
        for (int i = 1; i < form.length; ++i, ++next) {
            if (next >= text.size()) {
                complete = false;
                break;
            }
            const auto byte = static_cast<unsigned char>(text[next]);
            const bool inRange = i == 1 ? byte >= form.secondMin && byte <= form.secondMax : IsContinuation(byte);
            if (!inRange) {
                complete = false;
                break;
            }
            code = (code << 6U) | (byte & 0x3FU);
        }
        // An incomplete sequence is one replacement for the bytes that were valid so far.
        if (!complete || code > MAX_CODE_POINT || (code >= SURROGATE_FIRST && code <= SURROGATE_LAST)) code = 0xFFFD;
        out.push_back({code, start});
        // A byte that broke the sequence is not consumed and is read again as a lead: E2 82 41
        // gives U+FFFD at byte 0 and 'A' at byte 2.
        at = next;
    }
    return out;
}

// Adds to the end of the string and keeps what it holds. U+00E9 becomes C3 A9.
void AppendUtf8(char32_t code, std::string& out) {
    if (code > MAX_CODE_POINT || (code >= SURROGATE_FIRST && code <= SURROGATE_LAST)) code = REPLACEMENT_CHARACTER;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (code >> 6U)));
        out.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0U | (code >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((code >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (code >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((code >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((code >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
    }
}

} // namespace Engine
