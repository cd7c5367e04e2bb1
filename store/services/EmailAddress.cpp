/*
 * Decodes an address to code points, finds its single "@" and gives the left side to IsLocalPart
 * and the right side to IsIpAddress, then to IsHostName if that fails. Each of these splits its
 * side at the dots and tests the pieces, so lengths count characters, not bytes.
 */
#include "store/services/EmailAddress.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace BookStore {
namespace {

using Characters = std::vector<char32_t>;

constexpr std::size_t MAX_OCTET_DIGITS = 3;
constexpr std::size_t MIN_TOP_LEVEL = 2;
constexpr std::size_t MAX_TOP_LEVEL = 4;
constexpr std::size_t IP_PARTS = 4;
constexpr std::array<char32_t, 10> CONNECTOR_PUNCTUATION = {0x005F, 0x203F, 0x2040, 0x2054, 0xFE33,
                                                            0xFE34, 0xFE4D, 0xFE4E, 0xFE4F, 0xFF3F};

// Unicode character classes, independent of the process's locale.
locale_t UnicodeClasses() {
    // Made once on first use and kept. If the locale can't be had this is null, and
    // IsWordCharacter then accepts only ASCII and the listed punctuation.
    static const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return classes;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool IsWordCharacter(char32_t c) {
    if (c < 0x80) return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
    if (std::ranges::find(CONNECTOR_PUNCTUATION, c) != CONNECTOR_PUNCTUATION.end()) return true;
    const locale_t classes = UnicodeClasses();
    return classes != nullptr && iswalnum_l(static_cast<wint_t>(c), classes) != 0;
}

bool IsWordOrHyphen(char32_t c) {
    return c == '-' || IsWordCharacter(c);
}

// Returns one piece more than there are separators: "a..b" gives an empty middle piece, which the
// callers' tests reject, and empty text gives one empty piece.
std::vector<Characters> Split(const Characters& text, char32_t separator) {
    std::vector<Characters> parts(1);
    for (const char32_t c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

bool IsRun(const Characters& run) {
    return !run.empty() && std::ranges::all_of(run, IsWordOrHyphen);
}

bool IsLocalPart(const Characters& local) {
    const auto runs = Split(local, '.');
    if (!std::ranges::all_of(runs, IsRun)) return false;
    // "7" fails, while "x", "77" and "7.7" pass. IsRun has refused empty runs by now, so front()
    // is valid.
    if (runs.size() >= 2) return true;
    return runs.front().size() >= 2 || IsAsciiLetter(runs.front().front());
}

bool IsOctet(const Characters& digits) {
    if (digits.empty() || digits.size() > MAX_OCTET_DIGITS || !std::ranges::all_of(digits, IsAsciiDigit)) return false;
    // One or two digits reach 99 at most, so only three need the sum: "255" passes, "256" fails,
    // and "007" counts as 7.
    if (digits.size() < MAX_OCTET_DIGITS) return true;
    const int value = static_cast<int>((digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0'));
    return value <= 255;
}

bool IsIpAddress(const Characters& domain) {
    const auto parts = Split(domain, '.');
    return parts.size() == IP_PARTS && std::ranges::all_of(parts, IsOctet);
}

bool IsLabel(const Characters& label) {
    return label.size() >= 2 && IsAsciiLetter(label.front()) &&
           std::all_of(label.begin() + 1, label.end(), IsWordOrHyphen);
}

bool IsHostName(const Characters& domain) {
    const auto labels = Split(domain, '.');
    if (labels.size() < 2) return false;
    const Characters& top = labels.back();
    if (top.size() < MIN_TOP_LEVEL || top.size() > MAX_TOP_LEVEL || !std::ranges::all_of(top, IsAsciiLetter))
        return false;
    // The last label has already met the stricter top-level rule, so it is left out here; "ab.com"
    // passes and "a.com" fails on its one-letter label.
    return std::all_of(labels.begin(), labels.end() - 1, IsLabel);
}

} // namespace

bool EmailAddress::IsValid(std::string_view address) {
    Characters text;
    for (const auto& decoded : Engine::DecodeUtf8(address))
        text.push_back(decoded.code);
    const auto at = std::ranges::find(text, U'@');
    // The end test comes first, so that at + 1 is a valid place to look for a second "@".
    if (at == text.end() || std::find(at + 1, text.end(), U'@') != text.end()) return false;
    const Characters local(text.begin(), at);
    const Characters domain(at + 1, text.end());
    return IsLocalPart(local) && (IsIpAddress(domain) || IsHostName(domain));
}

} // namespace BookStore
