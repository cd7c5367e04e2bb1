/*
 * Feeds the BOR, CBOR, BinMsg and Plist decoders inputs whose decoded form would cost far more
 * memory than their own size, and checks that one DecodeBudget for the whole decode refuses them.
 * Builder functions write the bytes by hand, and the Decoder wrappers give the four decoders one
 * signature so that a table of cases can run through one loop. A refusal has to carry SPENT_REASON
 * and a null value. The last test is the counterweight: a large honest catalogue must still
 * decode.
 */
#include "foundation/data/DecodeBudget.h"

#include "foundation/data/codecs/BOR.h"
#include "foundation/data/codecs/BinMsg.h"
#include "foundation/data/codecs/CBOR.h"
#include "foundation/data/codecs/Plist.h"
#include "support/LogWatch.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>

using namespace DataTree;

namespace {

class DecodeBudgetTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so no test shares its LogWatch with another.
    Testing::LogWatch log;
};

using Bytes = std::vector<uint8_t>;
using Decoder = std::function<Decoded(const Bytes&, uint64_t budget)>;

// 2 MiB, or 2,097,152 bytes, the full length of each nested input.
constexpr size_t HOSTILE_SIZE = size_t{2} << 20;
constexpr int LEVELS = MAX_NESTING;

// Most significant byte first, as the CBOR and Plist builders need. The shift has to be signed,
// since the loop ends when it drops below zero.
void PutBE32(Bytes& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
}
void PutLE32(Bytes& out, uint32_t n) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
}

// Every level declares as many items as there are bytes left, which each count check alone allows, and all levels
// claim the same bytes: HOSTILE_SIZE bytes asked the old decoders for gigabytes.
template <typename Head>
Bytes NestedLists(Bytes out, size_t headSize, Head&& head) {
    // headSize must be the number of bytes that head appends, as the count is worked out before
    // they are written. For BOR, with one leading byte and five-byte heads, the first count is
    // 2,097,152 - 1 - 5 = 2,097,146 and the second, five bytes further on, is 2,097,141.
    for (int level = 0; level < LEVELS; ++level)
        head(out, static_cast<uint32_t>(HOSTILE_SIZE - out.size() - headSize));
    out.resize(HOSTILE_SIZE, 0x00);
    return out;
}

Bytes BorNested() {
    return NestedLists({0x00}, 5, [](Bytes& out, uint32_t count) { out.push_back(0xBE), PutLE32(out, count); });
}
Bytes CborNested() {
    return NestedLists({}, 5, [](Bytes& out, uint32_t count) { out.push_back(0x9A), PutBE32(out, count); });
}
// The count is spread over 26 bits, two in the first byte and eight in each of the next three. The
// first one, 2,097,152 - 6 - 4 = 2,097,142 or 0x1FFFF6, is written as 9C 1F FF F6.
Bytes BinMsgNested() {
    return NestedLists(Bytes(6, 0), 4, [](Bytes& out, uint32_t count) {
        out.push_back(static_cast<uint8_t>(0x80 | 0x1C | ((count >> 24) & 3)));
        out.push_back(static_cast<uint8_t>(count >> 16)), out.push_back(static_cast<uint8_t>(count >> 8));
        out.push_back(static_cast<uint8_t>(count));
    });
}

// Arrays whose first reference is the next array; their other references run over the arrays after them, so every
// level claims nearly the whole object table area.
Bytes PlistNested() {
    constexpr unsigned REF_SIZE = 2, OFFSET_SIZE = 4;
    const uint32_t objects = LEVELS + 1;
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint32_t> offsets;
    // Leaves exact room for the offset table and the 32-byte trailer, so the finished file is
    // HOSTILE_SIZE bytes long.
    const size_t objectsEnd = HOSTILE_SIZE - objects * OFFSET_SIZE - 32;
    for (uint32_t level = 0; level < LEVELS; ++level) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out.push_back(0xAF), out.push_back(0x12);
        // Two marker bytes are out and four count bytes are still to come, hence the 4. Dividing
        // by REF_SIZE turns the bytes left before objectsEnd into a number of references.
        PutBE32(out, static_cast<uint32_t>((objectsEnd - out.size() - 4) / REF_SIZE));
        // This is the array's first reference, big-endian, to the object made in the next round.
        // The bytes of that object then double as further references of this one.
        out.push_back(static_cast<uint8_t>((level + 1) >> 8)), out.push_back(static_cast<uint8_t>(level + 1));
    }
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.push_back(0x10), out.push_back(0x00); // the int 0
    out.resize(objectsEnd, 0x00);
    const auto table = static_cast<uint32_t>(out.size());
    for (const uint32_t offset : offsets)
        PutBE32(out, offset);
    out.resize(out.size() + 6, 0x00);
    out.push_back(OFFSET_SIZE), out.push_back(REF_SIZE);
    const auto put64 = [&](uint32_t n) { PutBE32(out, 0), PutBE32(out, n); };
    put64(objects), put64(0), put64(table);
    return out;
}

const Decoder BOR_DECODE = [](const Bytes& b, uint64_t budget) { return BOR::Decode(b, budget); };
const Decoder CBOR_DECODE = [](const Bytes& b, uint64_t budget) { return CBOR::Decode(b, budget); };
const Decoder BINMSG_DECODE = [](const Bytes& b, uint64_t budget) { return BinMsg::Decode(b, {}, budget); };
const Decoder PLIST_DECODE = [](const Bytes& b, uint64_t budget) { return Plist::Decode(b, budget); };

TEST_F(DecodeBudgetTest, NestedCountsShareOneBudgetAcrossTheDecode) {
    const std::tuple<const char*, Bytes, Decoder> cases[] = {
        {"BOR", BorNested(), BOR_DECODE},
        {"CBOR", CborNested(), CBOR_DECODE},
        {"BinMsg", BinMsgNested(), BINMSG_DECODE},
        {"Plist", PlistNested(), PLIST_DECODE},
    };
    for (const auto& [name, bytes, decode] : cases) {
        const auto decoded = decode(bytes, DecodeBudget::DEFAULT_BYTES);
        EXPECT_FALSE(decoded.Ok()) << name;
        EXPECT_TRUE(decoded.value.IsNull()) << name;
        // Comparing the reason tells a spent budget from a refusal on other grounds, such as the
        // nesting depth.
        EXPECT_EQ(decoded.Reason(), DecodeBudget::SPENT_REASON) << name;
    }
}

// One string of 63 characters, then references to it of one or two bytes each: the copies cost far more than the
// input. A small budget shows it without building the gigabyte the default budget refuses.
TEST_F(DecodeBudgetTest, ShortReferencesPayForTheStringsTheyCopy) {
    constexpr uint32_t COPIES = 20'000;
    // 262,144 bytes. The copies alone hold 20,000 * 63 = 1,260,000 characters, which is over this
    // budget but under the sixteenfold 4,194,304 of the generous run.
    constexpr uint64_t BUDGET = 256 << 10;
    const std::string text(63, 'a');
    Bytes bor{0x00, 0xBE};
    PutLE32(bor, COPIES + 1);
    bor.push_back(0x40 | 0x1C), bor.push_back(63), bor.insert(bor.end(), text.begin(), text.end());
    bor.insert(bor.end(), COPIES, 0x81);
    Bytes cbor{0x9A};
    PutBE32(cbor, COPIES + 1);
    cbor.push_back(0x58), cbor.push_back(63), cbor.insert(cbor.end(), text.begin(), text.end());
    cbor.insert(cbor.end(), COPIES, 0xE1);
    Bytes binmsg(6, 0);
    // 20,001 is 0x4E21 and fits the two count bytes, 4E and 21; more than 65,534 copies would not.
    binmsg.push_back(0x80 | 0x18), binmsg.push_back(static_cast<uint8_t>((COPIES + 1) >> 8));
    binmsg.push_back(static_cast<uint8_t>(COPIES + 1));
    binmsg.push_back(0x20 | 0x10), binmsg.push_back(63), binmsg.insert(binmsg.end(), text.begin(), text.end());
    for (uint32_t i = 0; i < COPIES; ++i)
        binmsg.push_back(28), binmsg.push_back(0);
    const std::tuple<const char*, Bytes, Decoder> cases[] = {
        {"BOR", bor, BOR_DECODE},
        {"CBOR", cbor, CBOR_DECODE},
        {"BinMsg", binmsg, BINMSG_DECODE},
    };
    for (const auto& [name, bytes, decode] : cases) {
        const auto generous = decode(bytes, BUDGET * 16);
        // The generous run comes first to show that the bytes are well formed, so the refusal
        // below can only come from the smaller budget.
        ASSERT_TRUE(generous.Ok()) << name << ": " << generous.Reason();
        const auto* list = generous.value.If<ListPtr>();
        ASSERT_TRUE(list && *list && (*list)->size() == COPIES + 1) << name;
        EXPECT_EQ((*list)->back(), Value(text)) << name;
        const auto refused = decode(bytes, BUDGET);
        EXPECT_EQ(refused.Reason(), DecodeBudget::SPENT_REASON) << name;
        EXPECT_TRUE(refused.value.IsNull()) << name;
    }
}

// The largest real input: a catalogue of 40,000 books, each in two locales, shaped like the store's records. It must
// decode within half the default budget, so that twice the locales still fit.
TEST_F(DecodeBudgetTest, ALargeCatalogueFitsInsideTheDefaultBudget) {
    constexpr int BOOKS = 40'000;
    auto locales = std::make_shared<Map>();
    for (const char* locale : {"en", "ru"}) {
        auto books = MakeList();
        books->reserve(BOOKS);
        for (int i = 0; i < BOOKS; ++i) {
            auto book = std::make_shared<Map>();
            book->Set("author", "Storyshelf");
            // Description, key and title carry the index and so differ from book to book, while
            // author, keywords and type repeat.
            book->Set("description", fmt::format("{} A cloud is hot and bored in the blue sky, and down below a "
                                                 "flower is sad. How will the little cloud help it? Book {}.",
                                                 locale, i));
            book->Set("images_version", 3);
            book->Set("key", fmt::format("book-{}", i));
            book->Set("keywords", "cloud rain flower sky garden");
            book->Set("platforms", Value(MakeList({"android", "ios"})));
            book->Set("screens_count", 12);
            book->Set("title", fmt::format("The little cloud, part {}", i));
            book->Set("type", "2d_book");
            book->Set("price", 2.99f);
            book->Set("version", 7);
            books->push_back(Value(std::move(book)));
        }
        auto entry = std::make_shared<Map>();
        entry->Set("books", Value(std::move(books)));
        locales->Set(locale, Value(std::move(entry)));
    }
    auto catalogue = std::make_shared<Map>();
    catalogue->Set("locales", Value(std::move(locales)));
    const auto bor = BOR::Encode(Value(catalogue));
    const auto decoded = BOR::Decode(bor, DecodeBudget::DEFAULT_BYTES / 2);
    EXPECT_TRUE(decoded.Ok()) << decoded.Reason() << " for " << bor.size() << " bytes";
}

} // namespace
