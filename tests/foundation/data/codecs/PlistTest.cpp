/*
 * Checks the binary property list codec, largely against files spelled out in hex. Such a file is
 * an eight-byte header, the objects, a table of their offsets and a 32-byte trailer. Reading
 * starts from the trailer, finds the top object through the table and follows references from
 * there, so hand-made offsets must agree with the bytes before them. Plist::Decode builds a whole
 * tree, while a Plist instance reads single objects by index.
 */
#include "foundation/data/codecs/Plist.h"

#include "foundation/data/Map.h"
#include "foundation/fixtures/ForeignPlist.h"
#include "support/Bytes.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>

using namespace DataTree;
using Testing::Hex;
using Testing::HexAt;
using Testing::ToHex;

namespace {

class PlistTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
};

// The ASCII bytes of bplist00, eight long, so the first object starts at offset 8.
constexpr const char* MAGIC = "62 70 6C 69 73 74 30 30";

// Eight-byte big-endian trailer fields after six zero bytes.
std::string Trailer(int offsetSize, int refSize, int objects, int top, int table) {
    // Each argument fills only the last byte of its field, so it must lie between 0 and 255; a
    // larger one would print three digits and upset the hex pairs.
    return fmt::format("00 00 00 00 00 00 {:02X} {:02X} 00 00 00 00 00 00 00 {:02X} 00 00 00 00 00 00 00 {:02X} "
                       "00 00 00 00 00 00 00 {:02X}",
                       offsetSize, refSize, objects, top, table);
}

TEST_F(PlistTest, EncodesExactBytes) {
    // The key is at 8 (51 61), the value at 10 (10 01) and the dictionary at 12 (D1 00 01), which
    // puts the table 08 0A 0C at 15. The dictionary comes after its contents, so the top object is
    // the last, number 2.
    EXPECT_EQ(ToHex(Plist::Encode(Value(std::make_shared<Map>(Map{{"a", 1}})))),
              std::string(MAGIC) + " 51 61 10 01 D1 00 01 08 0A 0C " + Trailer(1, 1, 3, 2, 15));

    const auto list = Plist::Encode(Value(MakeList({"ab", "ab", true, Value(), -1})));
    // Cuts away the header, the trailer and four one-byte offsets. Both "ab" items refer to object
    // 0 and the null is left out, so five items become the four references in A4 00 00 01 02.
    const std::string objects = ToHex(std::span(list).subspan(8, list.size() - 8 - 32 - 4));
    EXPECT_EQ(objects, "52 61 62 09 12 FF FF FF FF A4 00 00 01 02");

    // A null value takes its key with it, leaving an empty dictionary.
    EXPECT_EQ(HexAt(Plist::Encode(Value(std::make_shared<Map>(Map{{"gone", Value()}}))), 8, 1), "D0");
    // Dates count seconds from the start of 2001, which is 978,307,200 in Unix time. The expected
    // bytes are the double 1.0, so the extra 9,000,000 ticks are dropped.
    const DateTime date{(978'307'200 + 1) * DateTime::TICKS_PER_SECOND + 9'000'000, DateKind::Utc};
    EXPECT_EQ(HexAt(Plist::Encode(Value(date)), 8, 9), "33 3F F0 00 00 00 00 00 00");
    auto fifteen = std::make_shared<List>(15, Value(0));
    // Up to 14 items fit in the marker's low four bits; F there means that an integer with the
    // count follows, here 10 0F. The fifteen zeros before it take two bytes each, as they are not
    // shared.
    EXPECT_EQ(HexAt(Plist::Encode(Value(fifteen)), 8 + 15 * 2, 3), "AF 10 0F");

    EXPECT_THROW(Plist::Encode(Value(MakeList({glm::vec2(1, 2)}))), std::invalid_argument);
    EXPECT_THROW(Plist::Encode(Value(int64_t{5})), std::invalid_argument);
    EXPECT_THROW(Plist::Encode(Value(std::make_shared<Map>(Map{{1, true}}))), std::invalid_argument);
}

TEST_F(PlistTest, RoundTripsItsKinds) {
    auto map = std::make_shared<Map>();
    map->Set("text", "\u041A\u043D\u0438\u0433\u0430 \U0001F600");
    map->Set("ascii that is longer than fifteen", "x");
    // The values sit on both sides of the points where one byte and two bytes stop being enough,
    // with negatives besides.
    map->Set("ints", MakeList({0, 255, 256, 65535, 65536, -1, INT32_MIN}));
    map->Set("real", 0.1);
    map->Set("float", 0.5f);
    map->Set("data", MakeArray<uint8_t>({1, 2, 3}));
    map->Set("date", DateTime::FromUnixSeconds(1'700'000'000));
    map->Set("nested", std::make_shared<Map>(Map{{"yes", true}, {"no", false}}));
    const auto decoded = Plist::Decode(Plist::Encode(Value(map)));
    ASSERT_TRUE(decoded.Ok()) << decoded.Reason();
    map->Set("float", 0.5); // reals read back as doubles
    const auto* back = decoded.value.If<MapPtr>();
    ASSERT_TRUE(back);
    for (const auto& [key, value] : *map) {
        if (key == Key("date")) {
            // Only the ticks are compared, so a different DateKind would not fail the test.
            EXPECT_EQ((*back)->Find(key)->If<DateTime>()->ticks, value.If<DateTime>()->ticks);
            continue;
        }
        EXPECT_EQ(*(*back)->Find(key), value) << key.Text();
    }
}

TEST_F(PlistTest, ReadsAForeignWriter) {
    const auto decoded = Plist::Decode(Fixtures::FOREIGN_PLIST);
    ASSERT_TRUE(decoded.Ok()) << decoded.Reason();
    const auto& map = **decoded.value.If<MapPtr>();
    EXPECT_EQ(map.Size(), 12u);
    EXPECT_EQ(*map.Find("name"), Value("\u041A\u043D\u0438\u0433\u0430"));
    EXPECT_EQ(*map.Find("pages"), Value(12));
    EXPECT_EQ(*map.Find("negative"), Value(-5));
    EXPECT_EQ(*map.Find("big"), Value(70000));
    EXPECT_EQ(*map.Find("ratio"), Value(0.25));
    EXPECT_EQ(*map.Find("done"), Value(true));
    EXPECT_EQ(*map.Find("off"), Value(false));
    EXPECT_EQ(*map.Find("tags"), Value(MakeList({"a", "ab", "ab", 3})));
    EXPECT_EQ(*map.Find("blob"), Value(MakeArray<uint8_t>({0, 1, 2})));
    EXPECT_EQ(map.Find("when")->If<DateTime>()->ticks, DateTime::FromUnixSeconds(978'307'200 + 86'400).ticks);
    EXPECT_EQ(*map.Find("long string over fifteen"), Value("ascii text longer than fifteen chars"));
    const auto& nested = **map.Find("nested")->If<MapPtr>();
    EXPECT_EQ(*nested.Find("k"), Value(MakeList({1.5, std::make_shared<Map>(Map{{"deep", "x"}})})));

    // The typed access reads single objects by index.
    Plist plist(Fixtures::FOREIGN_PLIST);
    ASSERT_FALSE(plist.Error());
    const auto top = plist.GetDict(-1);
    EXPECT_EQ(top.size(), 12u);
    EXPECT_EQ(plist.GetString("name", top), "\u041A\u043D\u0438\u0433\u0430");
    EXPECT_EQ(plist.GetInt("pages", top), 12);
    // The stored value is 0.25; asked for as an integer it gives 0, the same answer as the missing
    // key below.
    EXPECT_EQ(plist.GetInt("ratio", top), 0);
    EXPECT_EQ(plist.GetNumber("pages", top), 12.0);
    EXPECT_TRUE(plist.GetBool("done", top));
    EXPECT_EQ(*plist.GetData("blob", top), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(plist.GetArray("tags", top).size(), 4u);
    EXPECT_EQ(plist.GetDict("nested", top).size(), 1u);
    EXPECT_FALSE(plist.GetString("missing", top));
    EXPECT_EQ(plist.GetInt("missing", top), 0);
    EXPECT_EQ(plist.GetDate("missing", top), DateTime{});
    EXPECT_TRUE(plist.GetHashtable(-1).value.Is<MapPtr>());
    EXPECT_TRUE(plist.GetArrayList(-1).value.IsNull());
}

TEST_F(PlistTest, ReadsFromTheTrailerAndSharesRepeatedObjects) {
    // Two references to one dictionary, and a header that is not the magic.
    const auto bytes = Hex("00 00 00 00 00 00 00 00 51 6B 09 D1 00 01 A2 02 02 08 0A 0B 0E " + Trailer(1, 1, 4, 3, 17));
    const auto decoded = Plist::Decode(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.Reason();
    const auto& list = **decoded.value.If<ListPtr>();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], Value(std::make_shared<Map>(Map{{"k", true}})));
    // Equal pointers, not just equal contents: a change made through one item shows in the other.
    EXPECT_EQ(list[0].If<MapPtr>()->get(), list[1].If<MapPtr>()->get());
    EXPECT_TRUE(Plist::Decode(Hex(std::string(MAGIC) + Trailer(1, 1, 0, 0, 8))).value.IsNull());
}

TEST_F(PlistTest, MalformedInputFails) {
    // For example, reference 5 in the third case points into a table of one entry, and the offset
    // F0 in the fourth is 240 while the file has 42 bytes.
    const std::pair<std::string, const char*> cases[] = {
        {std::string(MAGIC) + " A1 00 08 " + Trailer(1, 1, 1, 0, 10), "array contains itself"},
        {std::string(MAGIC) + " A1 01 09 08 " + Trailer(1, 1, 2, 1, 11), "dictionary cycle through an array"},
        {std::string(MAGIC) + " A1 05 08 " + Trailer(1, 1, 1, 0, 10), "reference outside the table"},
        {std::string(MAGIC) + " 09 F0 " + Trailer(1, 1, 1, 0, 9), "offset outside the data"},
        {std::string(MAGIC) + " 09 08 " + Trailer(1, 1, 200, 0, 9), "offset table beyond the data"},
        {std::string(MAGIC) + " 09 08 " + Trailer(1, 1, 1, 3, 9), "top object outside the table"},
        {std::string(MAGIC) + " 09 08 " + Trailer(0, 1, 1, 0, 9), "zero offset size"},
        {std::string(MAGIC) + " AF 13 7F FF FF FF 08 " + Trailer(1, 1, 1, 0, 14), "huge array count"},
        {std::string(MAGIC) + " 5F 12 7F FF FF FF 08 " + Trailer(1, 1, 1, 0, 14), "huge string count"},
        {std::string(MAGIC) + " D1 00 00 08 " + Trailer(1, 1, 1, 0, 11), "dictionary key is not a string"},
        {std::string(MAGIC) + " 13 00 00 08 " + Trailer(1, 1, 1, 0, 11), "integer ends early"},
    };
    for (const auto& [hex, what] : cases) {
        const auto decoded = Plist::Decode(Hex(hex));
        EXPECT_FALSE(decoded.Ok()) << what;
        EXPECT_TRUE(decoded.value.IsNull()) << what;
    }
    // Deep nesting: each array holds the next one.
    std::string objects;
    std::string offsets;
    constexpr int depth = 300;
    for (int i = 0; i < depth; ++i) {
        objects += i + 1 < depth ? fmt::format("A1 {:02X} {:02X} ", (i + 1) >> 8, (i + 1) & 0xFF) : "09 ";
        offsets += fmt::format("{:04X} ", 8 + 4 * i);
    }
    const int table = 8 + 4 * (depth - 1) + 1;
    const auto deep = Hex(std::string(MAGIC) + objects + offsets +
                          fmt::format("00 00 00 00 00 00 02 02 00 00 00 00 00 00 {:04X} 00 00 00 00 00 00 00 00 "
                                      "00 00 00 00 00 00 {:04X}",
                                      depth, table));
    EXPECT_FALSE(Plist::Decode(deep).Ok());

    // Each array refers twice to the next: a small file whose tree would double at every level.
    objects.clear();
    offsets.clear();
    constexpr int levels = 40;
    // Each array takes three bytes, so object i is at 8 + 3 * i. The last is at 125, still a
    // one-byte offset, and the table follows at 126. Thirty-nine doublings would give 2^39, about
    // 550 billion leaves, from a file of 198 bytes.
    for (int i = 0; i < levels; ++i) {
        objects += i + 1 < levels ? fmt::format("A2 {:02X} {:02X} ", i + 1, i + 1) : "09 ";
        offsets += fmt::format("{:02X} ", 8 + 3 * i);
    }
    const auto doubling =
        Hex(std::string(MAGIC) + objects + offsets + Trailer(1, 1, levels, 0, 8 + 3 * (levels - 1) + 1));
    const auto blown = Plist::Decode(doubling);
    EXPECT_FALSE(blown.Ok());
    // A refusal for another cause would pass the check above, so the reason is looked at too.
    EXPECT_NE(blown.Reason().find("shared so often"), std::string::npos) << blown.Reason();
    // Three bytes cannot hold the 32-byte trailer.
    EXPECT_TRUE(Plist::Decode(Hex("01 02 03")).value.IsNull());
}

} // namespace
