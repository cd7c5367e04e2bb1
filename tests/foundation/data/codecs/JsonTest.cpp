/*
 * Pins down a forgiving JSON codec by example. JSON::Decode returns a Value; JsonDecode returns a
 * map or null, or, when given a start index, a Value and a success flag. JsonEncode goes the other
 * way and returns nullopt for the kinds it refuses. Numbers decode to float, so expected values
 * are written as floats, and the last check reads encoded text back.
 */
#include "foundation/data/codecs/JSON.h"

#include "foundation/data/Map.h"
#include "support/LogWatch.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace DataTree;

namespace {

class JsonTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
};

// A null map or an absent key gives a marker string, so the comparison fails with a readable value
// instead of a crash.
Value Item(const MapPtr& map, const char* key) {
    const Value* value = map ? map->Find(key) : nullptr;
    return value ? *value : Value("<missing>");
}

TEST_F(JsonTest, LenientSyntaxDecodes) {
    for (const char* text : {R"({"a":1})", "{'a':1}", "{a:1}", "{,\"a\":1,}", " \t\n{ \"a\" : 1 } trailing"}) {
        const auto map = JSON::JsonDecode(text);
        ASSERT_TRUE(map) << text;
        EXPECT_EQ(map->Size(), 1u) << text;
        EXPECT_EQ(Item(map, "a"), Value(1.0f)) << text;
    }
    // Commas are optional and may repeat; the extra ones add no null items.
    EXPECT_EQ(JSON::Decode("[1 2,,3,]"), Value(MakeList({1.0f, 2.0f, 3.0f})));
    EXPECT_EQ(JSON::Decode("[true,false,null,word_1]"), Value(MakeList({true, false, Value(), "word_1"})));
    EXPECT_EQ(JSON::JsonDecode("[1,2]"), nullptr);
    EXPECT_EQ(JSON::Decode("[1,2]"), Value(MakeList({1.0f, 2.0f})));
    const auto repeated = JSON::JsonDecode(R"({"a":1,"a":2})");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(Item(repeated, "a"), Value(2.0f));
}

TEST_F(JsonTest, NumbersAreFloats) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216. 0e999 has to stay
    // zero although 1e999 overflows to infinity.
    const std::pair<const char*, float> cases[] = {
        {"0", 0.0f},     {"-", -0.0f},     {"5.", 5.0f},       {"-.5", -0.5f},     {"16777217", 16777216.0f},
        {"1.25", 1.25f}, {"1e3", 1000.0f}, {"2.5E-2", 0.025f}, {"-1e+2", -100.0f}, {"1e999", INFINITY},
        {"0e999", 0.0f},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = JSON::Decode(text + std::string("]")); // a bare run at the end of text is fine too
        // No case expects -1, so a result left unwritten is caught.
        float result = -1;
        ASSERT_TRUE(JSON::TryParseFloatFastStream(text, result)) << text;
        EXPECT_EQ(result, expected) << text;
        // -0.0f == 0.0f holds, so only the sign bit shows that a lone "-" gives negative zero.
        EXPECT_EQ(std::signbit(result), std::signbit(expected)) << text;
        EXPECT_EQ(value, Value(expected)) << text;
    }
    // Fraction digits past the seventeenth are ignored.
    float longFraction = 0;
    ASSERT_TRUE(JSON::TryParseFloatFastStream("0.123456789012345678901234567", longFraction));
    EXPECT_NEAR(longFraction, 0.12345678f, 1e-7f);
    for (const char* text : {"1.5.2", "1-2", "1e", "1e+", "1e5.0"}) {
        float result = -1;
        EXPECT_FALSE(JSON::TryParseFloatFastStream(text, result)) << text;
    }
    for (const char* text : {R"({"a":1.5.2})", R"({"a":+1})", R"({"a":1-2})"})
        EXPECT_EQ(JSON::JsonDecode(text), nullptr) << text;
}

TEST_F(JsonTest, StringEscapes) {
    // An unknown escape such as \x disappears, letter included.
    EXPECT_EQ(JSON::Decode(R"("\u0041\x\/\"\'\b\f\n\r\t")"), Value("A/\"'\b\f\n\r\t"));
    // 0xD83D and 0xDE00 form one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The first
    // half alone becomes U+FFFD.
    EXPECT_EQ(JSON::Decode(R"("\ud83d\ude00 \ud83d")"), Value("\U0001F600 \uFFFD"));
    EXPECT_EQ(JSON::Decode("'it''s'"), Value("it"));
    EXPECT_EQ(JSON::JsonEncode(Value("\u00E9\t\x7F/\"\\\U0001F600")), R"("\u00e9\t\u007f/\"\\\ud83d\ude00")");
}

TEST_F(JsonTest, MalformedTextGivesNull) {
    std::string deep(1000, '[');
    for (const char* text :
         {"", "{", "[1,", "{\"a\" 1}", "{\"a\":}", "\"open", "\"\\u12\"", "word", "#", "{\"a\":[1,}"}) {
        // Starts as true, so the false checked below must have been written by the decoder.
        bool success = true;
        EXPECT_TRUE(JSON::JsonDecode(text, 0, success).IsNull()) << text;
        EXPECT_FALSE(success) << text;
    }
    bool success = true;
    EXPECT_TRUE(JSON::JsonDecode(deep, 0, success).IsNull());
    EXPECT_FALSE(success);
    EXPECT_EQ(JSON::JsonDecode(R"({"a":[1,2}} )"), nullptr);
    // Index 4 is the character 2, so reading starts inside the list and yields that number alone.
    // success was false until now and must be set to true again.
    EXPECT_EQ(JSON::JsonDecode("[1, 2]", 4, success), Value(2.0f));
    EXPECT_TRUE(success);
}

TEST_F(JsonTest, EncodesCompactlyWithSpacesAfterCommas) {
    auto map = std::make_shared<Map>();
    map->Set("a", 1);
    map->Set("b", MakeList({true, Value()}));
    map->Set(3, 0.5f);
    map->Set("big", int64_t{1} << 53);
    map->Set("d", 1e-7);
    map->Set("ints", MakeArray<int32_t>({-1, 2}));
    EXPECT_EQ(JSON::JsonEncode(Value(map)),
              R"({"a":1, "b":[true, null], "3":0.5, "big":9007199254740992, "d":1e-07, "ints":[-1, 2]})");
    EXPECT_EQ(JSON::JsonEncode(Value(std::make_shared<Map>())), "{}");
    EXPECT_EQ(JSON::JsonEncode(Value(MakeList())), "[]");
    EXPECT_EQ(JSON::JsonEncode(Value(MakeList({glm::vec2(1, 2)}))), std::nullopt);
    EXPECT_EQ(JSON::JsonEncode(Value(MakeArray<float>({1}))), std::nullopt);
    EXPECT_EQ(JSON::JsonEncode(Value(DateTime{})), std::nullopt);
    // JSON has no infinity, so it is written as a number too large for a float, which the decoder
    // turns back into infinity. NaN becomes null and is lost.
    EXPECT_EQ(JSON::JsonEncode(Value(MakeList({INFINITY, -INFINITY, std::nan("")}))), "[1e999, -1e999, null]");

    // What the encoder writes, exponents included, reads back.
    auto floats = MakeList({1e-20f, 3.5e30f, -0.1f, 123456.78f});
    EXPECT_EQ(JSON::Decode(JSON::JsonEncode(Value(floats)).value_or("")), Value(floats));
}

} // namespace
