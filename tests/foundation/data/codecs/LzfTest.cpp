#include "foundation/data/codecs/LZF.h"

#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"
#include "support/Bytes.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>

using namespace DataTree;
using Testing::Hex;

namespace {

class LzfTest : public ::testing::Test {
protected:
    Testing::LogWatch log;
};

constexpr size_t LITERAL_RUN = 32;

// An LZF stream of literal runs only: each run is a control byte (length - 1) and up to 32 bytes.
std::vector<uint8_t> Literals(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < bytes.size(); i += LITERAL_RUN) {
        const size_t run = std::min(LITERAL_RUN, bytes.size() - i);
        stream.push_back(static_cast<uint8_t>(run - 1));
        stream.insert(stream.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                      bytes.begin() + static_cast<std::ptrdiff_t>(i + run));
    }
    return stream;
}

// One literal byte, then back references that each repeat it 264 times: a stream that expands about 88-fold.
std::vector<uint8_t> Expanding(size_t references) {
    std::vector<uint8_t> stream = {0x00, 0x61};
    for (size_t i = 0; i < references; ++i)
        stream.insert(stream.end(), {0xE0, 0xFF, 0x00});
    return stream;
}

TEST_F(LzfTest, DecompressesAndGrowsPastTheFirstGuess) {
    const auto out = LZF::Decompress(Expanding(1000)).value_or(std::vector<uint8_t>{});
    EXPECT_EQ(out.size(), 1 + 264 * 1000u);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'a'), static_cast<std::ptrdiff_t>(out.size()));

    auto map = std::make_shared<Map>();
    map->Set("converter_version", 2);
    map->Set("scenes", MakeList({"cover", "page"}));
    const auto decoded = LZF::DecodeBOR(Literals(BOR::Encode(Value(map))));
    ASSERT_TRUE(decoded.Ok()) << decoded.Reason();
    EXPECT_EQ(decoded.value, Value(map));
}

TEST_F(LzfTest, RefusesEmptyCorruptAndEndlessStreams) {
    EXPECT_FALSE(LZF::Decompress({}));
    EXPECT_FALSE(LZF::Decompress(Hex("05 61 62")));    // literal run past the end
    EXPECT_FALSE(LZF::Decompress(Hex("00 61 20 05"))); // reference before the start
    EXPECT_FALSE(LZF::Decompress(Expanding(1000), 100'000));
    EXPECT_FALSE(LZF::DecodeBOR({}).Ok());
    // A stream cut short inside a literal run fails here; one cut between runs decompresses, and then the BOR
    // decoder refuses the truncated tree.
    const auto stream = Literals(BOR::Encode(Value(MakeList({std::string(40, 'x'), std::string(40, 'y')}))));
    EXPECT_FALSE(LZF::Decompress(std::span(stream).first(10)));
    const auto cut = LZF::DecodeBOR(std::span(stream).first(LITERAL_RUN + 1));
    EXPECT_FALSE(cut.Ok());
}

} // namespace
