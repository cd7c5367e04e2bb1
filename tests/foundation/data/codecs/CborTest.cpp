/*
 * Checks the CBOR codec against exact bytes, against a table of standard encodings and against
 * damaged input. On top of the standard forms, the encoder can replace a repeated string by a
 * reference counted back from the current one, switched by the flag passed to Encode; the decoder
 * understands these references without being told. Values CBOR is not given a form for here, such
 * as vectors, are written as null.
 */
#include "foundation/data/codecs/CBOR.h"

#include "foundation/data/Map.h"
#include "support/Bytes.h"
#include "support/LogWatch.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace DataTree;
using Testing::Hex;
using Testing::ToHex;

namespace {

class CborTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
};

// Reports a failed decode with its hex and still returns the value for the caller to compare.
Value Decoded(const char* hex) {
    const auto decoded = CBOR::Decode(Hex(hex));
    EXPECT_TRUE(decoded.Ok()) << hex << ": " << decoded.Reason();
    return decoded.value;
}

TEST_F(CborTest, EncodesExactBytes) {
    const auto kMap = std::make_shared<Map>(Map{{"k", 1.5f}});
    // Arguments go high byte first, so 500 is 19 01 F4. ASCII text is written as a byte string, 43
    // for "abc", and other text as a text string, 62 for the two UTF-8 bytes of one letter.
    const std::pair<Value, const char*> cases[] = {
        {500, "19 01 F4"},
        {-1, "20"},
        {true, "F5"},
        {Value(), "F6"},
        {"abc", "43 61 62 63"},
        {"\u00FC", "62 C3 BC"},
        {Value(kMap), "A1 41 6B FA 3F C0 00 00"},
        {2.5, "FB 40 04 00 00 00 00 00 00"},
        {INT32_MIN, "3A 7F FF FF FF"},
        {glm::vec2(1, 2), "F6"},
        {Value(std::make_shared<Map>(Map{{7, "ab"}})), "A1 07 42 61 62"},
    };
    for (const auto& [value, hex] : cases)
        EXPECT_EQ(ToHex(CBOR::Encode(value, true)), hex);
    const Value list(MakeList({"ab", "ab", "ab", "a", "a"}));
    // Both repeats are E1, one string back, so a reference does not itself count as a new string.
    // One-letter strings are repeated in full.
    EXPECT_EQ(ToHex(CBOR::Encode(list, true)), "85 42 61 62 E1 E1 41 61 41 61");
    EXPECT_EQ(ToHex(CBOR::Encode(list, false)), "85 42 61 62 42 61 62 42 61 62 41 61 41 61");
    // A reference past 19 takes two bytes.
    auto many = MakeList();
    for (int i = 0; i < 21; ++i)
        many->push_back(fmt::format("s{:02}", i));
    many->push_back("s00");
    const auto bytes = CBOR::Encode(Value(many), true);
    // "s00" lies 21 strings back, 0x15. One-byte references have to end at F3, that is E0 plus 19,
    // because F4 to F7 already mean false, true, null and undefined.
    EXPECT_EQ(ToHex(std::span(bytes).last(2)), "F8 15");
    EXPECT_EQ(CBOR::Decode(bytes).value, Value(many));
}

TEST_F(CborTest, ReadsTheStandardsExamples) {
    // An eight-byte integer keeps its low 32 bits, so 1B with 00000001 00000005 reads as 5. Byte
    // strings come back as text, and the chunks of an indefinite string are joined. A tagged item
    // gives null, but its content is still consumed, so the 1 after it in the list is read
    // correctly.
    const std::pair<const char*, Value> cases[] = {
        {"00", 0},
        {"17", 23},
        {"18 18", 24},
        {"19 03 E8", 1000},
        {"1A 00 0F 42 40", 1000000},
        {"1B 00 00 00 01 00 00 00 05", 5},
        {"29", -10},
        {"39 03 E7", -1000},
        {"F9 3C 00", 1.0f},
        {"F9 BC 00", -1.0f},
        {"F9 7B FF", 65504.0f},
        {"F9 00 01", 5.960464477539063e-8f},
        {"F9 7C 00", INFINITY},
        {"FA 47 C3 50 00", 100000.0f},
        {"FB 3F F1 99 99 99 99 99 9A", 1.1},
        {"F4", false},
        {"F5", true},
        {"F6", Value()},
        {"F7", Value()},
        {"60", ""},
        {"64 49 45 54 46", "IETF"},
        {"62 C3 BC", "\u00FC"},
        {"64 F0 90 85 91", "\U00010151"},
        {"44 01 02 03 04", "\x01\x02\x03\x04"},
        {"83 01 02 03", Value(MakeList({1, 2, 3}))},
        {"9F 01 82 02 03 9F 04 05 FF FF", Value(MakeList({1, MakeList({2, 3}), MakeList({4, 5})}))},
        {"9F FF", Value(MakeList())},
        {"7F 65 73 74 72 65 61 64 6D 69 6E 67 FF", "streaming"},
        {"5F 42 01 02 43 03 04 05 FF", "\x01\x02\x03\x04\x05"},
        {"A2 01 02 03 04", Value(std::make_shared<Map>(Map{{1, 2}, {3, 4}}))},
        {"BF 61 61 01 61 62 9F 02 03 FF FF", Value(std::make_shared<Map>(Map{{"a", 1}, {"b", MakeList({2, 3})}}))},
        {"C1 1A 51 4B 67 B0", Value()},
        {"82 C1 1A 51 4B 67 B0 01", Value(MakeList({Value(), 1}))},
        {"82 42 61 62 E1", Value(MakeList({"ab", "ab"}))},
        {"E5", Value()},
        {"F8", Value()},
    };
    for (const auto& [hex, expected] : cases)
        EXPECT_EQ(Decoded(hex), expected) << hex;
    // NaN never equals itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(*Decoded("F9 7E 00").If<float>()));
    const auto empty = CBOR::Decode({});
    EXPECT_TRUE(empty.Ok() && empty.value.IsNull());
}

TEST_F(CborTest, MalformedInputFails) {
    std::vector<uint8_t> deep(1000, 0x81);
    deep.push_back(0x00);
    // Tags nest without any list around them, so the depth limit has to count them too.
    std::vector<uint8_t> tags(1000, 0xC1);
    tags.push_back(0x00);
    // Integers may lose their high 32 bits, but a length or count may not: 7B with 00000001
    // 00000003 is refused although three bytes of text follow. An indefinite string accepts chunks
    // of its own kind, so 61 inside 5F fails.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {Hex("82 01"), "list ends early"},
        {Hex("9A 7F FF FF FF"), "huge list count"},
        {Hex("BA 7F FF FF FF"), "huge map count"},
        {Hex("9A FF FF FF FF"), "negative count"},
        {Hex("9F 01 02"), "indefinite list without break"},
        {Hex("A1 F6 01"), "null key"},
        {Hex("A1 81 01 02"), "list key"},
        {Hex("45 01 02"), "string beyond input"},
        {Hex("5F 61 61 FF"), "text chunk in byte string"},
        {Hex("1C"), "reserved argument size"},
        {Hex("19 01"), "argument ends early"},
        {Hex("7B 00 00 00 01 00 00 00 03 61 62 63"), "text length wider than 32 bits"},
        {Hex("9B 00 00 00 01 00 00 00 02 01 02"), "list count wider than 32 bits"},
        {Hex("FA 00 00"), "float ends early"},
        {deep, "deep nesting"},
        {tags, "deep tags"},
    };
    for (const auto& [bytes, what] : cases) {
        const auto decoded = CBOR::Decode(bytes);
        EXPECT_FALSE(decoded.Ok()) << what;
        // The value is null after an error, even where some items had already been read.
        EXPECT_TRUE(decoded.value.IsNull()) << what;
    }
}

} // namespace
