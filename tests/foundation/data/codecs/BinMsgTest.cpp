/*
 * Fixes the BinMsg wire format byte by byte, then checks that decoding inverts it and refuses
 * damaged input. Most tests work on the body alone: Body drops the six header bytes after
 * encoding, and FromBody puts six zero bytes in front before decoding. Strings and records get ids
 * as they are first written, so the bytes of a value depend on what came before it in the same
 * message.
 */
#include "foundation/data/codecs/BinMsg.h"

#include "foundation/data/Map.h"
#include "support/Bytes.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>

using namespace DataTree;
using Testing::Hex;
using Testing::ToHex;

namespace {

class BinMsgTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
};

// The bytes after the six header bytes.
std::string Body(const Value& value) {
    // Encode must return at least six bytes, since subspan(6) on a shorter span is undefined.
    const auto bytes = BinMsg::Encode(value);
    return ToHex(std::span(bytes).subspan(6));
}

// Decodes a body that is expected to be valid. A failed decode is reported here with its hex, and
// the value is still returned, so the caller's own comparison runs as well.
Value FromBody(const std::string& hex) {
    const auto decoded = BinMsg::Decode(Hex("00 00 00 00 00 00 " + hex));
    EXPECT_TRUE(decoded.Ok()) << hex << ": " << decoded.Reason();
    return decoded.value;
}

TEST_F(BinMsgTest, EncodesExactBytes) {
    // C1 opens a map of one pair, 21 61 is the key "a" and 07 01 the value 1. In the next check
    // the value equals the key, which already has id 0, so it shrinks to the reference 1C 00.
    EXPECT_EQ(ToHex(BinMsg::Encode(Value(std::make_shared<Map>(Map{{"a", 1}})))), "00 00 00 00 00 00 C1 21 61 07 01");
    EXPECT_EQ(Body(Value(std::make_shared<Map>(Map{{"a", "a"}}))), "C1 21 61 1C 00");
    // An int takes the narrowest form that holds it, low byte first: 255 fits the unsigned byte of
    // 07, 256 and -1 need the signed 16 bits of 08, and -32769 the 32 bits of 09. Text with
    // non-ASCII letters counts characters, not bytes: 42 stands before the three bytes of two
    // letters. Colour components are scaled by 255 and keep the low byte, so 0.5 gives 7F and 2.0
    // gives 510, or FE. The quaternion constructor takes w first, but w is written last.
    const std::pair<Value, const char*> cases[] = {
        {-1, "08 FF FF"},
        {255, "07 FF"},
        {256, "08 00 01"},
        {300, "08 2C 01"},
        {-32768, "08 00 80"},
        {-32769, "09 FF 7F FF FF"},
        {70000, "09 70 11 01 00"},
        {true, "01"},
        {false, "02"},
        {Value(), "00"},
        {1.5f, "0E 00 00 C0 3F"},
        {"", "20"},
        {"\u00E9", "41 C3 A9"},
        {"a\u00E9", "42 61 C3 A9"},
        {uint32_t{65535}, "0A FF FF"},
        {uint32_t{65536}, "0B 00 00 01 00"},
        {char16_t{0x416}, "04 16 04"},
        {Color{0.5f, 1.0f, 0.0f, 2.0f}, "14 7F FF 00 FE"},
        {glm::quat(4, 1, 2, 3), "17 01 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40"},
        {Value(MakeArray<bool>({true, false})), "62 01 01 02"},
        {Value(MakeArray<int32_t>({-1, 300})), "62 09 08 FF FF 08 2C 01"},
        {glm::vec2(1, 2), "11 00 00 80 3F 00 00 00 40"},
        {glm::vec3(1, 2, 3), "12 00 00 80 3F 00 00 00 40 00 00 40 40"},
        {glm::vec4(1, 2, 3, 4), "13 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40"},
        {Color32{1, 2, 3, 4}, "15 01 02 03 04"},
        {Value(MakeArray<uint8_t>({1, 2, 3})), "63 03 01 02 03"},
        {Value(MakeArray<float>({0.5f, -1})), "62 0E 00 00 00 3F 00 00 80 BF"},
        {Value(MakeArray<glm::vec2>({{1, 2}})), "61 11 00 00 80 3F 00 00 00 40"},
        {Value(MakeArray<glm::vec3>({{1, 2, 3}})), "61 12 00 00 80 3F 00 00 00 40 00 00 40 40"},
        {Value(MakeArray<glm::vec4>({{1, 2, 3, 4}})), "61 13 13 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40"},
        {Value(MakeArray<Color>({{0, 1, 0, 1}})), "61 14 00 FF 00 FF"},
        {Value(MakeArray<Color32>({{5, 6, 7, 8}, {1, 2, 3, 4}})), "62 15 05 06 07 08 01 02 03 04"},
        {Value(std::make_shared<Map>(Map{{12, "x"}, {"v", glm::vec2(1, 2)}})),
         "C2 07 0C 21 78 21 76 11 00 00 80 3F 00 00 00 40"},
    };
    for (const auto& [value, hex] : cases) {
        EXPECT_EQ(Body(value), hex);
        // Compares bytes rather than values, because some values change on the way: the colour
        // component 2.0 comes back as 254 / 255, yet encodes to FE again.
        EXPECT_EQ(Body(FromBody(hex)), hex);
    }
}

TEST_F(BinMsgTest, CountHeads) {
    // Counts up to 15 sit in the low four bits of the head. Above that the head holds the top bits
    // and the rest follow, high byte first, unlike the integers: 2046 is 0x7FE and gives 97 FE.
    // 2047 would still fit those eleven bits but is the first count to take the three-byte form,
    // which ends at 0x3FFFF as 9B FF FF.
    const std::pair<size_t, const char*> cases[] = {
        {15, "8F"},         {16, "90 10"},        {20, "90 14"},           {2046, "97 FE"},
        {2047, "98 07 FF"}, {262143, "9B FF FF"}, {262144, "9C 04 00 00"},
    };
    for (const auto& [count, head] : cases) {
        // A list of `count` null values, which keeps the largest case at one byte per item.
        const auto list = std::make_shared<List>(count);
        const std::string body = Body(Value(list));
        // Compares just the start of the hex text; the null items follow the head.
        EXPECT_EQ(body.substr(0, std::string(head).size()), head);
        EXPECT_EQ(FromBody(body), Value(list));
    }
}

TEST_F(BinMsgTest, StringTableAndHeader) {
    auto list = MakeList();
    // These 1025 different strings take ids 0 to 1024, enough to go past what the short reference
    // form can hold.
    for (int i = 0; i < 1025; ++i)
        list->push_back(fmt::format("s{}", i));
    list->push_back("s1024");
    list->push_back("s1023");
    const auto bytes = BinMsg::Encode(Value(list));
    // The header starts with the highest id given, 1024, high byte first.
    EXPECT_EQ(ToHex(std::span(bytes).first(2)), "04 00");
    // Id 1024 needs the long form, 1B with the id low byte first. Id 1023 is 0x3FF and still fits
    // the short one: its top two bits are added to 1C, giving 1F, and FF follows.
    EXPECT_EQ(ToHex(std::span(bytes).last(5)), "1B 00 04 1F FF");
    EXPECT_EQ(BinMsg::Decode(bytes).value, Value(list));
    // Strings of 256 or more code units and the empty string get no id.
    const std::string long256(256, 'z');
    // Six header bytes, one for the list head, then twice a two-byte string head with 256 letters,
    // so the repeat is written out in full.
    EXPECT_EQ(BinMsg::Encode(Value(MakeList({long256, long256}))).size(), 6 + 1 + 2 * (2 + 256));
}

TEST_F(BinMsgTest, EveryKindRoundTrips) {
    auto record = std::make_shared<Record>(Record{"Game", "Game.Score", {{"points", 10}, {"name", "ab"}}});
    // The items of a multi-dimensional array lie in one flat list, so their number has to be the
    // product of the lengths, here 2 * 3.
    auto matrix = std::make_shared<ObjectArray>(ObjectArray{{TypeCode::Int}, {2, 3}, {1, 2, 3, 4, 5, 6}});
    auto longs = std::make_shared<ObjectArray>(ObjectArray{{TypeCode::Long}, {2}, {int64_t{1}, int64_t{-1}}});
    // An array whose items are arrays of records. Its single item is null, so the record's class
    // names can come back only through the type descriptor.
    auto nested = std::make_shared<ObjectArray>(ObjectArray{
        {TypeCode::Array, 1,
         std::make_shared<TypeDescriptor>(TypeDescriptor{TypeCode::Record, 0, nullptr, "Game", "Game.Score"})},
        {1},
        {Value()}});
    auto map = std::make_shared<Map>();
    map->Set("byte", uint8_t{200});
    map->Set("int16", int16_t{-5});
    map->Set("uint16", uint16_t{65000});
    map->Set("long", int64_t{-1} << 40);
    map->Set("ulong", uint64_t{1} << 63);
    map->Set("double", 0.1);
    map->Set("date", DateTime::FromUnixSeconds(1'700'000'000, DateKind::Local));
    map->Set("vectors", MakeList({glm::vec2(1, 2), glm::vec3(1, 2, 3), glm::vec4(1, 2, 3, 4)}));
    map->Set("rect", Rect{1, 2, 3, 4});
    map->Set("bounds", Bounds{{1, 2, 3}, {4, 5, 6}});
    map->Set("colour32", Color32{1, 2, 3, 4});
    map->Set(12, "int key");
    map->Set("bytes", MakeArray<uint8_t>({1, 2, 3}));
    map->Set("after bytes", "still read");
    map->Set("floats", MakeArray<float>({0.5f}));
    map->Set("v2s", MakeArray<glm::vec2>({{1, 2}}));
    map->Set("v3s", MakeArray<glm::vec3>({{1, 2, 3}}));
    map->Set("v4s", MakeArray<glm::vec4>({{1, 2, 3, 4}}));
    map->Set("colours", MakeArray<Color>({{0, 1, 0, 1}}));
    map->Set("colour32s", MakeArray<Color32>({{5, 6, 7, 8}}));
    map->Set("strings", std::make_shared<ObjectArray>(ObjectArray{{TypeCode::String}, {2}, {"x", Value()}}));
    map->Set("anything", std::make_shared<ObjectArray>(ObjectArray{{TypeCode::Any}, {2}, {1, "x"}}));
    map->Set("matrix", matrix);
    map->Set("longs", longs);
    map->Set("nested", nested);
    map->Set("queue", std::make_shared<Queue>(Queue{{1, 2}}));
    map->Set("stack", std::make_shared<Stack>(Stack{{3, 4}}));
    // The same pointer twice, so that the second item can be written as a reference to the first.
    map->Set("records", MakeList({record, record}));
    const Value tree(map);

    // The decoder needs the field list of each record class it meets. The field values here are 0
    // and null, so the 10 and "ab" of the result must come from the message.
    const BinMsg::RecordClass classes[] = {{"Game", "Game.Score", {{"points", 0}, {"name", Value()}}}};
    const auto bytes = BinMsg::Encode(tree);
    const auto decoded = BinMsg::Decode(bytes, classes);
    ASSERT_TRUE(decoded.Ok()) << decoded.Reason();
    EXPECT_EQ(decoded.value, tree);
    EXPECT_EQ(BinMsg::Encode(decoded.value), bytes);
    // The record is written once and then referred to; it reads back as one object.
    const auto& records = **(*decoded.value.If<MapPtr>())->Find("records")->If<ListPtr>();
    EXPECT_EQ(records[0].If<std::shared_ptr<Record>>()->get(), records[1].If<std::shared_ptr<Record>>()->get());
    const std::string body = ToHex(bytes);
    // 18 refers to an earlier record, and its id follows as an ordinary integer: 07 00 for the
    // first one.
    EXPECT_NE(body.find("18 07 00"), std::string::npos);
    // A colour component of 0.5 reads back as 127 / 255.
    EXPECT_EQ(FromBody("14 7F 00 00 00"), Value(Color{127 / 255.0f, 0, 0, 0}));
    // Unknown classes fail the decode.
    EXPECT_FALSE(BinMsg::Decode(bytes).Ok());
}

TEST_F(BinMsgTest, MalformedInputFails) {
    // A thousand lists of one item inside each other with a null at the centre. The bytes are well
    // formed, so it is the depth alone that has to make the decode fail.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "81 ";
    deep += "00";
    // The huge counts come with few or no bytes behind them, so decoding must end in an error and
    // not in an attempt to build that many items. The ids fail because no string or record has
    // been given before them.
    const std::pair<std::string, const char*> cases[] = {
        {"82 00", "list ends early"},
        {"9F FF FF FF", "huge list count"},
        {"DF FF FF FF", "huge map count"},
        {"7F FF FF FF 03", "huge byte array"},
        {"7F FF FF FF 0E", "huge float array"},
        {"62 22 09 05", "matrix beyond input"},
        {"1C 05", "string id never given"},
        {"1B 00 04", "long string id never given"},
        {"18 07 00", "record id never given"},
        {"19 21 61 21 62 07 00", "unknown record class"},
        {"C1 00 01", "null key"},
        {"C1 0E 00 00 80 3F 01", "float key"},
        {"62 02 00 00", "unknown descriptor"},
        {"0F 00 00", "double ends early"},
        {"4F 61", "text ends early"},
        {deep, "deep nesting"},
    };
    for (const auto& [hex, what] : cases) {
        const auto decoded = BinMsg::Decode(Hex("00 00 00 00 00 00 " + hex));
        EXPECT_FALSE(decoded.Ok()) << what;
        // A failure yields null, never the part of the tree that was read before the error.
        EXPECT_TRUE(decoded.value.IsNull()) << what;
    }
    // A header with nothing after it is a valid message that holds null.
    const auto shortMessage = BinMsg::Decode(Hex("00 00 00 00 00 00"));
    EXPECT_TRUE(shortMessage.Ok() && shortMessage.value.IsNull());
    // Unlike the cases above, these three bodies decode without an error, which FromBody itself
    // checks, and give null.
    EXPECT_EQ(FromBody("1A"), Value());
    EXPECT_EQ(FromBody("A3"), Value());
    EXPECT_EQ(FromBody("63 24"), Value());
    // A later length of zero empties a multi-dimensional array, however long its first dimension.
    const auto empty = FromBody("65 22 07 01 07 00 00");
    ASSERT_TRUE(empty.Is<std::shared_ptr<ObjectArray>>());
    // The 5 comes from the head 65, and the 1 and 0 from the integers 07 01 and 07 00.
    EXPECT_EQ((*empty.If<std::shared_ptr<ObjectArray>>())->lengths, (std::vector<int32_t>{5, 1, 0}));
    // An int array declared through a descriptor reads as the typed array; one holding other kinds fails.
    EXPECT_EQ(FromBody("63 07 07 01 07 02 08 00 01"), Value(MakeArray<int32_t>({1, 2, 256})));
    // After the descriptor 07 the first item is 01, which is true and not an integer; 07 01 would
    // have been the integer 1.
    EXPECT_FALSE(BinMsg::Decode(Hex("00 00 00 00 00 00 62 07 01 07 02")).Ok());
}

} // namespace
