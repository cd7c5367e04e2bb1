/*
 * Maps letters between cases by code-point arithmetic over small tables instead of the C locale.
 * The single-character functions try the constant-offset blocks, then the alternating blocks, then
 * two lone exceptions, and return anything else unchanged. The string functions decode UTF-8, map
 * each character through them and encode the result again.
 */
#include "engine/text/TextCase.h"

#include "engine/text/Utf8.h"

#include <array>

namespace Engine {

namespace {

// A block whose capitals and small letters are a fixed distance apart.
struct OffsetRange {
    char32_t upperFirst;
    char32_t upperLast;
    char32_t lowerFirst;
};

// A block where each capital, from the first code on, is followed by its small letter.
struct PairRange {
    char32_t first;
    char32_t last;
};

// The multiplication and division signs, U+00D7 and U+00F7, fall between the two Latin-1 blocks
// and so stay as they are.
constexpr std::array OFFSET_RANGES{
    OffsetRange{U'A', U'Z', U'a'},       OffsetRange{0x00C0, 0x00D6, 0x00E0}, // À..Ö
    OffsetRange{0x00D8, 0x00DE, 0x00F8},                                      // Ø..Þ
    OffsetRange{0x0400, 0x040F, 0x0450},                                      // Ѐ..Џ, Ё among them
    OffsetRange{0x0410, 0x042F, 0x0430},                                      // А..Я
};

// Each range must start on a capital, since parity is counted from its first code. Codes in the
// gaps, such as U+0130, U+0131 and U+0138, are left unchanged.
constexpr std::array PAIR_RANGES{
    PairRange{0x0100, 0x012F}, // Ā..į
    PairRange{0x0132, 0x0137}, // Ĳ..ķ
    PairRange{0x0139, 0x0148}, // Ĺ..ň
    PairRange{0x014A, 0x0177}, // Ŋ..ŷ
    PairRange{0x0179, 0x017E}, // Ź..ž
    PairRange{0x0460, 0x0481}, // Ѡ..ҁ
    PairRange{0x048A, 0x04BF}, // Ҋ..ҿ
    PairRange{0x04C1, 0x04CE}, // Ӂ..ӎ
    PairRange{0x04D0, 0x052F}, // Ӑ..ԯ
};

// Capitals whose small letter lies elsewhere.
constexpr char32_t CAPITAL_Y_DIAERESIS = 0x0178; // Ÿ -> ÿ
constexpr char32_t SMALL_Y_DIAERESIS = 0x00FF;
constexpr char32_t CYRILLIC_PALOCHKA = 0x04C0; // Ӏ -> ӏ
constexpr char32_t CYRILLIC_SMALL_PALOCHKA = 0x04CF;

// Counting from the range's start handles odd starts too: U+0139 is a capital at distance 0,
// U+013A its small letter at distance 1.
bool IsCapitalInPair(const PairRange& range, char32_t code) {
    return (code - range.first) % 2 == 0;
}

} // namespace

char32_t ToLower(char32_t code) {
    for (const auto& range : OFFSET_RANGES) {
        if (code >= range.upperFirst && code <= range.upperLast) return code - range.upperFirst + range.lowerFirst;
    }
    for (const auto& range : PAIR_RANGES) {
        if (code >= range.first && code <= range.last) return IsCapitalInPair(range, code) ? code + 1 : code;
    }
    if (code == CAPITAL_Y_DIAERESIS) return SMALL_Y_DIAERESIS;
    if (code == CYRILLIC_PALOCHKA) return CYRILLIC_SMALL_PALOCHKA;
    return code;
}

char32_t ToUpper(char32_t code) {
    for (const auto& range : OFFSET_RANGES) {
        // Both halves of a block have the same length: 0x0410..0x042F spans 0x1F, so its small
        // letters end at 0x0430 + 0x1F = 0x044F.
        const char32_t lowerLast = range.lowerFirst + (range.upperLast - range.upperFirst);
        if (code >= range.lowerFirst && code <= lowerLast) return code - range.lowerFirst + range.upperFirst;
    }
    for (const auto& range : PAIR_RANGES) {
        if (code >= range.first && code <= range.last) return IsCapitalInPair(range, code) ? code : code - 1;
    }
    if (code == SMALL_Y_DIAERESIS) return CAPITAL_Y_DIAERESIS;
    if (code == CYRILLIC_SMALL_PALOCHKA) return CYRILLIC_PALOCHKA;
    return code;
}

namespace {

template <typename Map>
std::string MapText(std::string_view text, Map map) {
    std::string out;
    // Both cases of every mapped letter take the same number of bytes, so valid text fits without
    // growing.
    out.reserve(text.size());
    for (const Utf8Char& character : DecodeUtf8(text))
        AppendUtf8(map(character.code), out);
    return out;
}

} // namespace

std::string ToLower(std::string_view text) {
    return MapText(text, [](char32_t code) { return ToLower(code); });
}

std::string ToUpper(std::string_view text) {
    return MapText(text, [](char32_t code) { return ToUpper(code); });
}

std::string SearchForm(std::string_view text) {
    constexpr char32_t SMALL_IO = 0x0451; // ё
    constexpr char32_t SMALL_IE = 0x0435; // е
    return MapText(text, [](char32_t code) {
        // Lowering first lets one test cover both cases: U+0401 becomes U+0451, then U+0435.
        const char32_t lower = ToLower(code);
        return lower == SMALL_IO ? SMALL_IE : lower;
    });
}

} // namespace Engine
