/*
 * Tests BookBuilder::Build from end to end: a JSON description and source files go in, and the
 * files it writes are read back and checked. The fixture keeps sources and output in one temporary
 * folder and decodes pictures and the project data for its tests; the sound tests call Build
 * directly with two folders. Pictures are checked by single pixels, read-along times by their
 * order, sounds by the header of the encoded stream, and bad descriptions by the error text.
 */
#include "BookBuilder.h"

#include "engine/render/Image.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

class BookBuilderTest : public ::testing::Test {
protected:
    // Builds the description with the given sources and returns the error, empty when the book was made.
    std::string Build(const std::string& description) {
        // A failure without a message still becomes "failed", so an empty string can only mean
        // success.
        std::string error;
        if (!BookBuilder::Build(description, folder.Path(), out, error) && error.empty()) error = "failed";
        return error;
    }

    std::vector<std::uint8_t> Read(const std::string& name) {
        std::ifstream in(out / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // A picture the book holds, decoded; row 0 is its bottom.
    Engine::Image Picture(const std::string& name) {
        // A file that is missing or is no PNG gives a default Image, so the expectations fail
        // rather than an empty result being dereferenced.
        auto image = Engine::Image::DecodePng(Read(name));
        return image ? image->ToRgba() : Engine::Image();
    }

    // Null when the top value of the decoded data is not a map; callers assert on it before going
    // deeper.
    DataTree::MapPtr Project() {
        const auto bytes = Read("out.data");
        auto decoded = BOR::Decode(bytes);
        const auto* map = decoded.value.If<DataTree::MapPtr>();
        return map ? *map : nullptr;
    }

    // Must stay declared before `out`, whose initializer calls folder.Path(). As `out` lies
    // inside, it is removed along with the folder.
    Testing::TempFolder folder;
    std::filesystem::path out = folder.Path() / "out";
};

// Allows each channel to be off by 8, for rounding and smoothing in drawing and scaling: a red of
// 247 passes for 255, 246 does not.
bool Near(Engine::Color32 a, Engine::Color32 b) {
    constexpr int TOLERANCE = 8;
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE && std::abs(a.b - b.b) <= TOLERANCE &&
           std::abs(a.a - b.a) <= TOLERANCE;
}

// Only a member of the description, without the outer braces; a test puts its own sections before
// it and closes the object.
const std::string PROJECT = R"("project": {"uuid": "b", "scenes": [{"id": 1, "type": "scene2d", "actions": []}]})";

TEST_F(BookBuilderTest, LayersArePlacedOnTheirCanvasScaledAndCropped) {
    folder.Write("ground.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
        <rect width="200" height="100" fill="#0000ff"/></svg>)");
    folder.Write("square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
        <rect width="20" height="20" fill="#ff0000"/></svg>)");
    // The right half of the canvas at half its size: the square, twice its size, from (120, 20) to (160, 60) of
    // the canvas, shows from (10, 10) to (30, 30) of the picture, counted from its top left.
    ASSERT_EQ(Build(R"({"pictures": {"half": {"layers": [{"svg": "ground.svg"},
        {"svg": "square.svg", "x": 120, "y": 20, "scale": 2}], "canvas": [200, 100], "crop": [100, 0, 100, 100],
        "width": 50, "height": 50, "format": "png"}}, )" +
                    PROJECT + "}"),
              "");
    const Engine::Image half = Picture("half.png");
    ASSERT_EQ(half.Width(), 50);
    ASSERT_EQ(half.Height(), 50);
    // Turns a row counted from the top into the image's own, counted from the bottom: row 20 of 50
    // becomes 29.
    const auto at = [&half](int x, int fromTop) { return half.Pixel(x, half.Height() - 1 - fromTop); };
    // A picture pixel (x, y) shows canvas point (100 + 2x, 2y). So (20, 20) is (140, 40), within
    // the square, while (5, 20), (20, 40) and (35, 20) are (110, 40), (140, 80) and (170, 40),
    // each past a different edge.
    EXPECT_TRUE(Near(at(20, 20), {255, 0, 0, 255})) << "inside the square";
    EXPECT_TRUE(Near(at(5, 20), {0, 0, 255, 255})) << "left of it";
    EXPECT_TRUE(Near(at(20, 40), {0, 0, 255, 255})) << "below it";
    EXPECT_TRUE(Near(at(35, 20), {0, 0, 255, 255})) << "right of it";
}

TEST_F(BookBuilderTest, AReadAlongMapNumbersEachWordInItsOwnBox) {
    // Three words, each a block of ink; the second lies on a line of its own.
    folder.Write("words.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
        <rect id="w0" class="word" x="10" y="10" width="20" height="10"/>
        <rect id="w1" class="word" x="10" y="60" width="30" height="10"/>
        <rect id="w2" class="word" x="50" y="10" width="20" height="10"/></svg>)");
    ASSERT_EQ(Build(R"({"pictures": {"map": {"karaoke": "words.svg", "region": 3, "pad": 1, "width": 100,
        "height": 100, "format": "png"}}, )" +
                    PROJECT + "}"),
              "");
    const Engine::Image map = Picture("map.png");
    const auto at = [&map](int x, int fromTop) { return map.Pixel(x, map.Height() - 1 - fromTop); };
    // Compared exactly, unlike the drawn picture, because these colours are data: red is the
    // region, green the word's index, and full alpha marks a word. The third word stands higher
    // than the second yet keeps index 2, so position on the page does not decide the number.
    EXPECT_EQ(at(20, 15), (Engine::Color32{3, 0, 0, 255}));
    EXPECT_EQ(at(25, 65), (Engine::Color32{3, 1, 0, 255}));
    EXPECT_EQ(at(60, 15), (Engine::Color32{3, 2, 0, 255}));
    // The first word starts at x = 10, so a pad of 1 takes in column 9. Column 40 below lies well
    // clear of the padded boxes, which end near 31 and begin again near 49.
    EXPECT_EQ(at(9, 15), (Engine::Color32{3, 0, 0, 255})) << "a pixel of padding";
    EXPECT_EQ(at(40, 15).a, 0) << "between words";
    EXPECT_EQ(at(50, 80).a, 0) << "below them";
}

TEST_F(BookBuilderTest, ANarrationGivesTheReadAlongATimeForEveryWrittenWord) {
    // Two locales name the same narration, and each must end up with its own full list of words in
    // place of the reference.
    ASSERT_EQ(Build(R"({"narrations": {"said": {"text": "Hello, little — world of words!", "voice": "en"}},
        "project": {"uuid": "b", "scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {"id": 2, "components": {"karaoke": {"timings": {"en": {"narration": "said"},
            "default": {"narration": "said"}}}}}]}]}})"),
              "");
    EXPECT_GT(Read("said.opus").size(), 1000U);
    const DataTree::MapPtr project = Project();
    ASSERT_TRUE(project);
    const auto scenes = HashtableExtensions::Get<DataTree::ListPtr>(*project, "scenes", nullptr);
    ASSERT_TRUE(scenes);
    const auto scene = (*scenes)[0].If<DataTree::MapPtr>();
    const auto nodes = HashtableExtensions::Get<DataTree::ListPtr>(**scene, "nodes", nullptr);
    const auto node = (*nodes)[0].If<DataTree::MapPtr>();
    const auto components = HashtableExtensions::Get<DataTree::MapPtr>(**node, "components", nullptr);
    const auto karaoke = HashtableExtensions::Get<DataTree::MapPtr>(*components, "karaoke", nullptr);
    const auto timings = HashtableExtensions::Get<DataTree::MapPtr>(*karaoke, "timings", nullptr);
    ASSERT_TRUE(timings);
    for (const char* locale : {"en", "default"}) {
        SCOPED_TRACE(locale);
        const auto words = HashtableExtensions::Get<DataTree::ListPtr>(*timings, locale, nullptr);
        ASSERT_TRUE(words);
        ASSERT_EQ(words->size(), 5U) << "the dash is no word";
        // Starts at the same -1 that stands in for a missing "from", so a word without a start
        // fails the strict comparison, while a first word at 0 passes.
        float last = -1.0f;
        for (const auto& entry : *words) {
            const auto* word = entry.If<DataTree::MapPtr>();
            ASSERT_TRUE(word && *word);
            const float from = HashtableExtensions::GetFloat(**word, "from", -1.0f);
            const float to = HashtableExtensions::GetFloat(**word, "to", -1.0f);
            EXPECT_GT(from, last) << "words follow one another";
            EXPECT_GT(to, from);
            last = from;
        }
        // Guards against times that are in order but squeezed together near zero.
        const auto* final = words->back().If<DataTree::MapPtr>();
        EXPECT_GT(HashtableExtensions::GetFloat(**final, "to", 0.0f), 0.5f) << "the words take the speech's time";
    }
    // Here the reference stands directly under "timings", with no locale, and the description has
    // no narrations at all, so Build must report an error.
    EXPECT_NE(Build(R"({"project": {"uuid": "b", "scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "components": {"karaoke": {"timings": {"narration": "unsaid"}}}}]}]}})"),
              "")
        << "timings that name no narration";
}

constexpr const char* CHIME =
    "length 0.2\nvoice bell\n  decay 0.05\n  sustain 0\n  release 0.05\nplay bell at 0: C5:0.1\n";

// The recipe path is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
std::string Description(const std::string& recipe) {
    return R"({"sounds": {"chime": {"recipe": ")" + recipe +
           R"("}}, "project": {"uuid": "sounds", "scenes": [{"id": 1, "type": "scene2d", "nodes": []}]}})";
}

TEST(BookBuilderSounds, ARecipeOfTheBooksSourcesIsRenderedAsOpusInItsChannels) {
    const Testing::TempFolder source;
    const Testing::TempFolder out;
    source.Write("sounds/chime.sound", CHIME);
    std::string error;
    ASSERT_TRUE(BookBuilder::Build(Description("sounds/chime.sound"), source.Path(), out.Path(), error)) << error;
    std::ifstream file(out.Path() / "chime.opus", std::ios::binary);
    const std::string opus{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(opus.size(), 100U);
    EXPECT_EQ(opus.substr(0, 4), "OggS");
    // The Opus identification header starts with these eight letters, then a version byte, then
    // the channel count, hence offset 9.
    const auto head = opus.find("OpusHead");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(static_cast<int>(opus[head + 9]), 1) << "the recipe's one channel";
}

TEST(BookBuilderSounds, ABadRecipeNamesItsLineAndARecipeOutsideTheSourcesIsRefused) {
    const Testing::TempFolder source;
    const Testing::TempFolder out;
    // The unknown setting "wobble" is on the third line, which is the number the error must carry.
    source.Write("sounds/bad.sound", "length 0.2\nvoice bell\n  wobble 3\n");
    std::string error;
    EXPECT_FALSE(BookBuilder::Build(Description("sounds/bad.sound"), source.Path(), out.Path(), error));
    EXPECT_NE(error.find("bad.sound:3:"), std::string::npos) << error;
    // A plain step up, an absolute path, and a path that starts in a source folder but climbs out:
    // sounds/../../chime.sound comes to ../chime.sound.
    for (const char* outside : {"../chime.sound", "/etc/hostname", "sounds/../../chime.sound"}) {
        // Cleared so that a message from the previous path cannot satisfy the check. The word
        // "outside" is required because a file that merely could not be found would also make
        // Build fail.
        error.clear();
        EXPECT_FALSE(BookBuilder::Build(Description(outside), source.Path(), out.Path(), error)) << outside;
        EXPECT_NE(error.find("outside"), std::string::npos) << outside << ": " << error;
    }
}

} // namespace
