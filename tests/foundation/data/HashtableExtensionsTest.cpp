/*
 * Pins down how typed reads from a Map treat kinds that do not match, absent entries and
 * out-of-range numbers, and how the builder helpers treat repeated keys. The fixture builds its
 * map anew for each test, so a test may add entries without affecting the others. The last test
 * exercises Map itself, mixing integer and text keys.
 */
#include "foundation/data/HashtableExtensions.h"

#include "support/LogWatch.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace DataTree;
using H = HashtableExtensions;

namespace {

class HashtableExtensionsTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
    Map data{{"int", 3},
             {"float", 2.7f},
             {"negative", -2.7f},
             {"text", "x"},
             {"long", int64_t{1} << 40},
             {"null", Value()},
             {"double", 2.5e9},
             {"colour", Color32{10, 20, 30, 40}},
             {7, "seven"}};
};

TEST_F(HashtableExtensionsTest, NumbersConvertOnlyThroughTheNumberGetters) {
    // Get does not convert, so a stored int read as float falls back to 1.5, while GetFloat turns
    // the same 3 into 3.0.
    EXPECT_EQ(H::Get<float>(data, "int", 1.5f), 1.5f);
    EXPECT_EQ(H::GetFloat(data, "int", 1.5f), 3.0f);
    EXPECT_EQ(H::Get<int32_t>(data, "int"), 3);
    // Conversion cuts towards zero: 2.7 gives 2 and -2.7 gives -2, not -3.
    EXPECT_EQ(H::GetInt(data, "float", 0), 2);
    EXPECT_EQ(H::GetInt(data, "negative", 0), -2);
    EXPECT_EQ(H::Get<int32_t>(data, "float", 9), 9);
    EXPECT_THROW(H::Get<int32_t>(data, "float"), InvalidCast);
    // A double above the int range stops at INT32_MAX, but a long of 2^40 throws a few lines
    // below.
    EXPECT_EQ(H::GetInt(data, "double", 0), INT32_MAX);
    EXPECT_EQ(H::GetLong(data, "long", 0), int64_t{1} << 40);
    EXPECT_EQ(H::GetLong(data, "int", 0), 3);
    EXPECT_THROW(H::GetInt(data, "long", 0), InvalidCast);
    EXPECT_EQ(H::GetFloat(data, "long", 4.0f), 4.0f);
    EXPECT_EQ(H::GetFloat(data, "text", 1.5f), 1.5f);
    EXPECT_THROW(H::GetInt(data, "text", 0), InvalidCast);
    EXPECT_THROW(H::GetLong(data, "text", 0), InvalidCast);

    Map odd{{"nan", std::nanf("")}, {"inf", INFINITY}, {"-inf", -INFINITY}};
    // The default of 5 is not used, because the key is present and holds a float; infinity of
    // either sign gives INT32_MIN.
    EXPECT_EQ(H::GetInt(odd, "nan", 5), 0);
    EXPECT_EQ(H::GetInt(odd, "inf", 5), INT32_MIN);
    EXPECT_EQ(H::GetInt(odd, "-inf", 5), INT32_MIN);
}

TEST_F(HashtableExtensionsTest, MissingAndNullGiveZeroOrDefault) {
    for (const char* key : {"missing", "null"}) {
        EXPECT_EQ(H::Get<glm::vec3>(data, key), glm::vec3(0));
        EXPECT_FALSE(H::Get<std::string>(data, key).has_value());
        EXPECT_EQ(H::Get<MapPtr>(data, key), nullptr);
        EXPECT_EQ(H::GetInt(data, key, 7), 7);
        EXPECT_EQ(H::GetLong(data, key, 8), 8);
        EXPECT_EQ(H::GetFloat(data, key, 0.5f), 0.5f);
        EXPECT_EQ(H::Get<std::string>(data, key, "d"), "d");
    }
    // An entry of the wrong kind gives the default if one was passed and throws otherwise.
    EXPECT_TRUE(H::Get<bool>(data, "text", true));
    EXPECT_THROW(H::Get<bool>(data, "text"), InvalidCast);
    EXPECT_EQ(H::Get<std::string>(data, 7), "seven");
}

TEST_F(HashtableExtensionsTest, ContainersAreSharedNotCopied) {
    auto inner = std::make_shared<Map>();
    data.Set("inner", inner);
    // Writing through the returned pointer must show up in `inner`; a copy would leave it empty.
    H::Get<MapPtr>(data, "inner")->Set("added", true);
    EXPECT_TRUE(inner->Contains("added"));
    auto list = MakeList();
    data.Set("list", list);
    H::Get<ListPtr>(data, "list", nullptr)->push_back(1);
    EXPECT_EQ(list->size(), 1u);
}

TEST_F(HashtableExtensionsTest, ColourAlphaComesFromOpacity) {
    EXPECT_EQ(H::GetColor32(data, "colour", {}, 1.0f), (Color32{10, 20, 30, 255}));
    // 0.5 * 255 is 127.5, cut to 127; the stored alpha of 40 plays no part.
    EXPECT_EQ(H::GetColor32(data, "colour", {}, 0.5f).a, 127);
    EXPECT_EQ(H::GetColor32(data, "missing", {1, 2, 3, 4}, 0.0f), (Color32{1, 2, 3, 0}));
    EXPECT_EQ(H::GetColor32(data, "missing", {}, -1.0f).a, 1); // -255 through its two's complement
}

TEST_F(HashtableExtensionsTest, BuildersRefuseDuplicates) {
    Map map;
    // The last key has no value after it and is dropped, so three items make one pair.
    H::AddValues(map, {"a", 1, "b"});
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_THROW(H::AddValue(map, "a", 2), std::invalid_argument);
    EXPECT_EQ(*map.Find("a"), Value(1));
    // Pairs go in one by one, so "c" is already stored when the null key throws, and it stays.
    EXPECT_THROW(H::AddValues(map, {"c", 3, Value(), 4}), std::invalid_argument);
    EXPECT_TRUE(map.Contains("c"));

    // Integer 1 and text "1" are different keys in a Map, but ToDictionary turns both into "1".
    Map clash{{1, "int"}, {"1", "text"}};
    EXPECT_EQ(clash.Size(), 2u);
    EXPECT_THROW(H::ToDictionary(clash), std::invalid_argument);
    const auto texts = H::ToDictionary(Map{{2, "two"}, {"b", true}});
    EXPECT_EQ(*texts->Find("2"), Value("two"));
    EXPECT_EQ(texts->begin()->first, Key("2"));
}

TEST_F(HashtableExtensionsTest, LargeMapsKeepOrderAndFindEveryKey) {
    Map map;
    for (int i = 0; i < 100; ++i)
        map.Set(i % 2 ? Key(i) : Key(std::to_string(i)), i);
    // Overwriting must keep the key in its old place, between 49 and 51, which the loop below
    // relies on.
    map.Set("50", -1);
    EXPECT_TRUE(map.Remove(Key(51)));
    EXPECT_EQ(map.Size(), 99u);
    int expected = 0;
    for (const auto& [key, value] : map) {
        if (expected == 51) ++expected;
        EXPECT_EQ(key, expected % 2 ? Key(expected) : Key(std::to_string(expected)));
        ++expected;
    }
    EXPECT_EQ(*map.Find("50"), Value(-1));
    EXPECT_EQ(*map.Find(99), Value(99));
    EXPECT_EQ(map.Find(51), nullptr);
}

} // namespace
