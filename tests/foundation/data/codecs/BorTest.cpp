/*
 * Fixes the BOR format byte by byte, then checks that decoding inverts it, accepts some forms the
 * encoder does not choose and refuses damaged input. A message is a 00 lead byte followed by one
 * value, whose head byte carries the kind in its top three bits and a small argument in the low
 * five. Short strings that repeat turn into references counted back from the current string, so
 * encoder and decoder have to remember the same strings in the same order.
 */
#include "foundation/data/codecs/BOR.h"

#include "foundation/data/Map.h"
#include "support/Bytes.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>

using namespace DataTree;
using Testing::Hex;
using Testing::ToHex;

namespace {

class BorTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
};

std::string Encoded(const Value& value) {
    return ToHex(BOR::Encode(value));
}

// Decodes what was just encoded. A failed decode is reported here, and its null value then goes to
// the caller's comparison.
Value RoundTrip(const Value& value) {
    const auto decoded = BOR::Decode(BOR::Encode(value));
    EXPECT_TRUE(decoded.Ok()) << decoded.Reason();
    return decoded.value;
}

// Each value encodes to exactly these bytes, and those bytes decode to a value that encodes to them again.
void ExpectBytes(std::span<const std::pair<Value, const char*>> cases) {
    for (const auto& [value, bytes] : cases) {
        // Comparing encodings rather than values allows for kinds that do not come back as they
        // were, such as the 64-bit integer that is written as null.
        EXPECT_EQ(Encoded(value), bytes);
        EXPECT_EQ(Encoded(BOR::Decode(Hex(bytes)).value), bytes);
    }
}

TEST_F(BorTest, ScalarsTakeTheShortestHead) {
    // Arguments up to 27 fit in the head; 1C, 1D and 1E announce one, two or four bytes, low byte
    // first, so 300 is 1D 2C 01. A negative n is stored as -1 - n under 20: -29 becomes 28, or 3C
    // 1C. ASCII text uses 40, other text 60 with its length in UTF-8 bytes. The seven Cyrillic
    // letters take 14 bytes and get the separate length byte although 14 would fit in the head.
    // Dates count seconds from 315532800, so one day later is 86400, or 80 51 01 00.
    const std::pair<Value, const char*> cases[] = {
        {0, "00 00"},
        {27, "00 1B"},
        {28, "00 1C 1C"},
        {255, "00 1C FF"},
        {256, "00 1D 00 01"},
        {300, "00 1D 2C 01"},
        {65535, "00 1D FF FF"},
        {65536, "00 1E 00 00 01 00"},
        {-1, "00 20"},
        {-28, "00 3B"},
        {-29, "00 3C 1C"},
        {INT32_MIN, "00 3E FF FF FF 7F"},
        {Value(), "00 F8"},
        {true, "00 FA"},
        {false, "00 F9"},
        {1.5f, "00 FE 00 00 C0 3F"},
        {Value(std::make_shared<Map>()), "00 C0"},
        {Value(MakeList()), "00 A0"},
        {"", "00 40"},
        {"a", "00 41 61"},
        {"\u00E9", "00 62 C3 A9"},
        {"\u2014", "00 63 E2 80 94"},
        {"\u043A\u043E\u0440\u0430\u0431\u043B\u0438", "00 7C 0E D0 BA D0 BE D1 80 D0 B0 D0 B1 D0 BB D0 B8"},
        {DateTime::FromUnixSeconds(315'532'800 + 86'400), "00 E3 80 51 01 00"},
        {int64_t{5}, "00 F8"},
    };
    ExpectBytes(cases);
}

TEST_F(BorTest, VectorsColoursArraysAndMapsHaveFixedBytes) {
    // Map keys use the same forms as values: 03 for the integer and 41 6B for "k". The pairs are
    // expected in the order they are set here.
    auto map = std::make_shared<Map>();
    map->Set(3, "ab");
    map->Set("k", glm::vec2(1, 2));
    // Typed arrays are a tag, a count and the bare elements with no head of their own; floats go
    // low byte first, so 1.0 is 00 00 80 3F. An empty array keeps its tag, which sets it apart
    // from an empty list.
    const std::pair<Value, const char*> cases[] = {
        {glm::vec2(1, 2), "00 E4 00 00 80 3F 00 00 00 40"},
        {glm::vec3(1, 2, 3), "00 E5 00 00 80 3F 00 00 00 40 00 00 40 40"},
        {glm::vec4(1, 2, 3, 4), "00 E6 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40"},
        {Color32{1, 2, 3, 4}, "00 E7 01 02 03 04"},
        {MakeArray<uint8_t>({0, 255}), "00 E9 02 00 FF"},
        {MakeArray<float>({0.5f, -1}), "00 EB 02 00 00 00 3F 00 00 80 BF"},
        {MakeArray<glm::vec2>({{1, 2}}), "00 EC 01 00 00 80 3F 00 00 00 40"},
        {MakeArray<glm::vec3>({{1, 2, 3}}), "00 ED 01 00 00 80 3F 00 00 00 40 00 00 40 40"},
        {MakeArray<glm::vec4>({{1, 2, 3, 4}}), "00 EE 01 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40"},
        {MakeArray<Color32>({{9, 8, 7, 6}, {1, 2, 3, 4}}), "00 EF 02 09 08 07 06 01 02 03 04"},
        {MakeArray<float>({}), "00 EB 00"},
        {Value(map), "00 C2 03 42 61 62 41 6B E4 00 00 80 3F 00 00 00 40"},
    };
    ExpectBytes(cases);
}

TEST_F(BorTest, RepeatedShortStringsBecomeReferences) {
    // 81 is a reference one string back: 80 plus the distance.
    EXPECT_EQ(Encoded(Value(MakeList({"ab", "ab"}))), "00 A2 42 61 62 81");
    // One-letter strings are written out again and not referred to.
    EXPECT_EQ(Encoded(Value(MakeList({"a", "a"}))), "00 A2 41 61 41 61");
    const std::string letters28(28, 'x');
    // 28 no longer fits in the head, so 5C is followed by the length byte 1C.
    EXPECT_EQ(Encoded(letters28).substr(0, 8), "00 5C 1C");
    const std::string units64(64, 'y');
    const auto twice = BOR::Encode(Value(MakeList({units64, units64})));
    // Lead byte and list head, then twice a two-byte string head with 64 letters: at this length a
    // repeat is written in full.
    EXPECT_EQ(twice.size(), 2 + 2 * (2 + 64));

    // 256 strings fill the ring; the first is then out of reach, the second at distance 255.
    auto list = MakeList();
    for (int i = 0; i < 256; ++i)
        list->push_back(fmt::format("s{:03}", i));
    list->push_back("s001");
    list->push_back("s000");
    const auto bytes = BOR::Encode(Value(list));
    // 9C FF is a reference whose distance, 255, takes the one-byte argument; 44 then starts "s000"
    // written out again.
    EXPECT_EQ(ToHex(std::span(bytes).last(7)), "9C FF 44 73 30 30 30");
    // Holds only if the decoder drops old strings from its ring at the same point as the encoder.
    EXPECT_EQ(RoundTrip(Value(list)), Value(list));
}

TEST_F(BorTest, TypedArrayCountsAreBigEndianAndCompact) {
    // One byte holds counts of up to 7 bits. A first byte from 80 marks two bytes with 14 bits,
    // and one from C0 three bytes with 22 bits: 300 is 0x12C and gives 81 2C, 16384 gives C0 40
    // 00. The cases sit on both sides of each limit, and 4194303 is the most that three bytes
    // hold.
    const std::pair<uint32_t, const char*> cases[] = {
        {5, "05"},        {127, "7F"},         {128, "80 80"},        {300, "81 2C"},
        {16383, "BF FF"}, {16384, "C0 40 00"}, {4194303, "FF FF FF"},
    };
    for (const auto& [count, head] : cases) {
        const auto bytes = BOR::Encode(Value(std::make_shared<Array<uint8_t>>(count, uint8_t{7})));
        const std::string expected = std::string("00 E9 ") + head;
        // In the hex text a byte takes three characters except the last, which has no space after
        // it: "00 E9 05" has 8 characters, and 8 / 3 + 1 is 3 bytes.
        EXPECT_EQ(ToHex(std::span(bytes).first(expected.size() / 3 + 1)), expected);
        const auto decoded = BOR::Decode(bytes);
        const auto* back = decoded.value.If<ArrayPtr<uint8_t>>();
        ASSERT_TRUE(back);
        EXPECT_EQ((*back)->size(), count);
    }
    // Flags are packed eight to a byte from the highest bit down: the first and eighth give 81,
    // and the ninth starts a new byte as 80.
    EXPECT_EQ(Encoded(Value(MakeArray<bool>({true, false, false, false, false, false, false, true, true}))),
              "00 E8 09 81 80");
    // Unlike floats, the ints of an array keep their own heads and so vary in length: 01, 20 and
    // 1D 2C 01.
    EXPECT_EQ(Encoded(Value(MakeArray<int32_t>({1, -1, 300}))), "00 EA 03 01 20 1D 2C 01");
}

TEST_F(BorTest, EveryKindRoundTripsExactly) {
    auto map = std::make_shared<Map>();
    map->Set("int", 7);
    map->Set(3, "integer key");
    map->Set("neg", -100000);
    map->Set("float", 0.25f);
    map->Set("double", 1e300);
    map->Set("bool", true);
    map->Set("text", "\u041A\u043D\u0438\u0433\u0430 \U0001F600");
    map->Set("v2", glm::vec2(1, 2));
    map->Set("v3", glm::vec3(1, 2, 3));
    map->Set("v4", glm::vec4(1, 2, 3, 4));
    map->Set("c", Color32{1, 2, 3, 4});
    // Decoding marks dates as local, so this one is local from the start.
    map->Set("date", DateTime::FromUnixSeconds(1'700'000'000, DateKind::Local));
    map->Set("bools", MakeArray<bool>({true, false, true}));
    map->Set("bytes", MakeArray<uint8_t>({0, 255}));
    map->Set("ints", MakeArray<int32_t>({INT32_MIN, 0, INT32_MAX}));
    map->Set("floats", MakeArray<float>({0.5f, -1}));
    map->Set("v2s", MakeArray<glm::vec2>({{1, 2}}));
    map->Set("v3s", MakeArray<glm::vec3>({{1, 2, 3}}));
    map->Set("v4s", MakeArray<glm::vec4>({{1, 2, 3, 4}}));
    map->Set("cs", MakeArray<Color32>({{9, 8, 7, 6}}));
    // Puts a null, a string reference and an empty list inside a nested list.
    map->Set("list", MakeList({Value(), "ab", "ab", MakeList()}));
    const Value tree(map);
    const Value back = RoundTrip(tree);
    EXPECT_EQ(back, tree);
    // Also requires the decoded tree to give the same bytes, and with them the same key order and
    // string references.
    EXPECT_EQ(BOR::Encode(back), BOR::Encode(tree));

    // An array of strings comes back as a plain list, so it cannot be part of the tree above,
    // which has to compare equal.
    const auto strings = std::make_shared<ObjectArray>(ObjectArray{{TypeCode::String}, {3}, {"ab", Value(), "cd"}});
    EXPECT_EQ(RoundTrip(Value(strings)), Value(MakeList({"ab", Value(), "cd"})));
}

TEST_F(BorTest, ReadsWhatOtherWritersMayProduce) {
    // An eight-byte argument keeps its low 32 bits; a four-byte one of 2^31 or more reads negative.
    EXPECT_EQ(BOR::Decode(Hex("00 1F 05 00 00 00 01 00 00 00")).value, Value(5));
    EXPECT_EQ(BOR::Decode(Hex("00 1E 00 00 00 80")).value, Value(INT32_MIN));
    // A head that uses a longer form than needed, ASCII above 0x7F, unknown tags, a reference to an empty slot.
    EXPECT_EQ(BOR::Decode(Hex("00 5C 02 61 FF")).value, Value("a?"));
    // E0 and FD are the unknown tags, and 85 points five strings back when none has been read.
    // Each becomes null and still fills its place in the list.
    EXPECT_EQ(BOR::Decode(Hex("00 A3 E0 FD 85")).value, Value(MakeList({Value(), Value(), Value()})));
    // A later duplicate key replaces the earlier value; bytes after the value are ignored.
    const auto duplicate = BOR::Decode(Hex("00 C2 41 6B 01 41 6B 02 FF FF"));
    const auto* map = duplicate.value.If<MapPtr>();
    ASSERT_TRUE(map);
    EXPECT_EQ((*map)->Size(), 1u);
    EXPECT_EQ(*(*map)->Find("k"), Value(2));
    // The date reads back as the same instant, marked local.
    const auto dated = BOR::Decode(Hex("00 E3 80 51 01 00"));
    const auto* date = dated.value.If<DateTime>();
    ASSERT_TRUE(date);
    EXPECT_EQ(date->ticks, DateTime::FromUnixSeconds(315'532'800 + 86'400).ticks);
    EXPECT_EQ(date->kind, DateKind::Local);
    // Surrogate halves written one by one join again.
    EXPECT_EQ(BOR::Decode(Hex("00 66 ED A0 BD ED B8 80")).value, Value("\U0001F600"));
}

TEST_F(BorTest, MalformedInputFailsWithoutAValue) {
    std::vector<uint8_t> deep = {0x00};
    // A1 is a list of one item, so this is a valid value nested a thousand deep, and the depth is
    // the reason to refuse it.
    deep.insert(deep.end(), 1000, 0xA1);
    deep.push_back(0x00);
    // Counts and lengths that promise more than the input holds must end in an error, from the
    // string that claims 16 bytes and has one to the list that claims 2147483647 items and has
    // none. 80000000 reads as a negative number, which is no valid count. The int array fails
    // because 41 is the head of a string.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {Hex("00"), "lead byte only"},
        {Hex("00 A2 01"), "list ends early"},
        {Hex("00 BE FF FF FF 7F"), "huge list count"},
        {Hex("00 DE FF FF FF 7F"), "huge map count"},
        {Hex("00 BE 00 00 00 80"), "negative count"},
        {Hex("00 C1 F8 01"), "null key"},
        {Hex("00 C1 FE 00 00 80 3F 01"), "float key"},
        {deep, "deep nesting"},
        {Hex("00 EB 05 00 00"), "float array beyond input"},
        {Hex("00 E9 C0 40 00"), "byte array beyond input"},
        {Hex("00 E8 FF FF FF"), "bool array beyond input"},
        {Hex("00 FE 00 00"), "float ends early"},
        {Hex("00 5C 10 61"), "string beyond input"},
        {Hex("00 EA 01 41"), "int array element not an integer"},
        {Hex("00 1E 01"), "argument ends early"},
    };
    for (const auto& [bytes, what] : cases) {
        const auto decoded = BOR::Decode(bytes);
        EXPECT_FALSE(decoded.Ok()) << what;
        EXPECT_TRUE(decoded.value.IsNull()) << what;
    }
    // No input at all counts as null without an error, whereas a lead byte with nothing after it
    // fails above.
    const auto empty = BOR::Decode({});
    EXPECT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.value.IsNull());
}

} // namespace
