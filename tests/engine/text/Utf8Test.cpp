/*
 * Checks how UTF-8 text is split into code points with byte offsets, and how case mapping and
 * search folding treat the decoded text. Codes drops the offsets, so ill-formed input can be
 * compared as a plain list of code points, while the first test reads the offsets directly. Each
 * test holds a LogWatch for the whole of its body.
 */
#include "engine/text/Utf8.h"

#include "engine/text/TextCase.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::DecodeUtf8;

namespace {

constexpr char32_t BAD = Engine::REPLACEMENT_CHARACTER;

std::vector<char32_t> Codes(std::string_view text) {
    std::vector<char32_t> codes;
    for (const auto& character : DecodeUtf8(text))
        codes.push_back(character.code);
    return codes;
}

TEST(Utf8, DecodesWellFormedTextWithByteOffsets) {
    Testing::LogWatch log;
    const auto chars = DecodeUtf8("aЁ€😀");
    ASSERT_EQ(chars.size(), 4U);
    EXPECT_EQ(chars[0].code, U'a');
    EXPECT_EQ(chars[1].code, 0x401U);
    EXPECT_EQ(chars[2].code, 0x20ACU);
    EXPECT_EQ(chars[3].code, 0x1F600U);
    // The letter a takes one byte, Ё two and € three, so the later characters start at 1, 1 + 2 =
    // 3 and 3 + 3 = 6.
    EXPECT_EQ(chars[1].byte, 1U);
    EXPECT_EQ(chars[2].byte, 3U);
    EXPECT_EQ(chars[3].byte, 6U);
}

TEST(Utf8, ReplacesEachIllFormedPartByOneReplacementCharacter) {
    Testing::LogWatch log;
    struct Case {
        std::string bytes;
        std::vector<char32_t> codes;
    };
    // One replacement covers a prefix that could still have begun a valid sequence, so E2 82 gives
    // one. E0 80 can begin nothing, so E0, 80 and AF give one each. The literal before "b" is
    // split because the hex escape would otherwise take the b as another digit.
    const std::vector<Case> cases{
        {"\x80", {BAD}}, // lone continuation byte
        {"a\xBF\xBF"
         "b",
         {U'a', BAD, BAD, U'b'}},                   // two of them
        {"\xC3", {BAD}},                            // truncated at the end
        {"\xE2\x82", {BAD}},                        // truncated three-byte form
        {"\xF0\x9F\x98", {BAD}},                    // truncated four-byte form
        {"\xE2\x82x", {BAD, U'x'}},                 // cut short by an ASCII byte
        {"\xC0\xAF", {BAD, BAD}},                   // overlong "/"
        {"\xE0\x80\xAF", {BAD, BAD, BAD}},          // overlong in three bytes
        {"\xF0\x80\x80\xAF", {BAD, BAD, BAD, BAD}}, // overlong in four bytes
        {"\xED\xA0\x80", {BAD, BAD, BAD}},          // a surrogate half
        {"\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}}, // past U+10FFFF
        {"\xFF\xFE", {BAD, BAD}},                   // never valid
        {std::string("a\0b", 3), {U'a', 0, U'b'}},  // a zero byte is a character
    };
    for (const Case& test : cases)
        EXPECT_EQ(Codes(test.bytes), test.codes) << "bytes of length " << test.bytes.size();
}

TEST(TextCase, LowerAndUpperCaseCyrillicAndLatinAndLeaveTheRest) {
    Testing::LogWatch log;
    EXPECT_EQ(Engine::ToLower("ПРИВЕТ, Ёж"), "привет, ёж");
    EXPECT_EQ(Engine::ToUpper("привет, ёж"), "ПРИВЕТ, ЁЖ");
    EXPECT_EQ(Engine::ToLower("ЎЇЄҐ Ӂ Ӏ"), "ўїєґ ӂ ӏ");
    EXPECT_EQ(Engine::ToLower("Hello ÀÉÎØÞ Ÿ Ĳ Ł Ž"), "hello àéîøþ ÿ ĳ ł ž");
    EXPECT_EQ(Engine::ToUpper("straße àÿ"), "STRAßE ÀŸ");
    EXPECT_EQ(Engine::ToLower("日本 123 × ÷ Ω"), "日本 123 × ÷ Ω");
    EXPECT_EQ(Engine::ToLower("A\xFF"), "a\xEF\xBF\xBD"); // invalid bytes become U+FFFD
}

TEST(TextCase, SearchFormFoldsCaseAndReadsYoAsYe) {
    Testing::LogWatch log;
    EXPECT_EQ(Engine::SearchForm("Ёжик"), "ежик");
    EXPECT_EQ(Engine::SearchForm("ЕЖИК и ёлка"), "ежик и елка");
    // Folding is not a general removal of marks: ё becomes е, but ž keeps its caron.
    EXPECT_EQ(Engine::SearchForm("Ežiukas"), "ežiukas");
}

} // namespace
