/*
 * Builds a small book from a JSON description and reads the written file back, to check that a
 * narration, its word timings and the pieces of the pictured text agree. The fixture's Build does
 * the whole round trip: it writes the picture, runs the builder, decodes out.data and walks down
 * to the components of the only node. One test speaks the pictured words; the other speaks one
 * word more and expects the build to refuse.
 */
#include "BookBuilder.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using DataTree::ListPtr;
using DataTree::MapPtr;

namespace {

// A pictured text of two lines in ink on a transparent ground, its narration, and a node that reads it along.
constexpr const char* TEXT_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="128">
  <g font-family="Comfortaa" font-weight="bold" font-size="30" fill="#3b4a6b" text-anchor="middle">
    <text x="256" y="50">A small grey cloud</text>
    <text x="256" y="100">sailed over the hill.</text>
  </g>
</svg>)";

// The doubled braces come out of fmt as single ones; the lone pair takes the spoken text. That
// text goes in unescaped, so a quote or a backslash in it would break the JSON. Both timings, "en"
// and "default", draw on the same narration.
std::string Description(const std::string& spoken) {
    return fmt::format(R"({{
        "pictures": {{"words": {{"svg": "words.svg", "width": 512, "height": 128, "format": "png"}}}},
        "narrations": {{"speech": {{"text": "{}", "voice": "en"}}}},
        "project": {{"uuid": "read-along", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {{"id": 2, "picture": "words", "width": 32, "height": 8, "words": true, "components": {{
                "audio": {{"key": "speech"}}, "karaoke": {{"timings": {{"en": {{"narration": "speech"}},
                                                              "default": {{"narration": "speech"}}}}}}}}}}]}}]}}}})",
                       spoken);
}

// Passes a null table through, so lookups can be nested without a check at each level.
MapPtr Table(const MapPtr& from, const char* key) {
    return from ? HashtableExtensions::Get<MapPtr>(*from, key, nullptr) : nullptr;
}

class ReadAlongBuild : public ::testing::Test {
protected:
    // The node's components as the book holds them; none when the build fails.
    MapPtr Build(const std::string& spoken, std::string& error) {
        // The description names this file, so it must be in the folder before the build.
        folder.Write("words.svg", TEXT_SVG);
        const auto out = folder.Path() / "out";
        // Only a failed build fills in the error; a null from the steps below means that the book
        // could be built but does not have the expected shape.
        if (!BookBuilder::Build(Description(spoken), folder.Path(), out, error)) return nullptr;
        std::ifstream file(out / "out.data", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        // Must stay in scope while the pointers below are in use, as they point into it. The
        // components are returned as a shared pointer and outlive it.
        const DataTree::Decoded decoded = BOR::Decode(bytes);
        const auto* project = decoded.value.If<MapPtr>();
        if (!project || !*project) return nullptr;
        const auto scenes = HashtableExtensions::Get<ListPtr>(**project, "scenes", nullptr);
        // Index 0 relies on the description, which has exactly one scene with one node.
        const auto scene = scenes ? (*scenes)[0].If<MapPtr>() : nullptr;
        const auto nodes = scene ? HashtableExtensions::Get<ListPtr>(**scene, "nodes", nullptr) : nullptr;
        const auto node = nodes ? (*nodes)[0].If<MapPtr>() : nullptr;
        return node ? Table(*node, "components") : nullptr;
    }
    Testing::TempFolder folder;
};

TEST_F(ReadAlongBuild, ANarrationGivesOneTimeAWordAndThePictureOnePieceAWord) {
    std::string error;
    const MapPtr components = Build("A small grey cloud sailed over the hill.", error);
    ASSERT_TRUE(components) << error;
    // A size above 1000 bytes rules out an empty or merely opened sound file.
    EXPECT_GT(std::filesystem::file_size(folder.Path() / "out" / "speech.opus"), 1000U);

    const auto timings =
        HashtableExtensions::Get<ListPtr>(*Table(Table(components, "karaoke"), "timings"), "en", nullptr);
    ASSERT_TRUE(timings);
    ASSERT_EQ(timings->size(), 8U);
    // A missing time reads as -1. Should both be missing, the first check would pass for the first
    // word, but "to" would not be above "from" and the second one fails.
    float previous = -1.0f;
    for (const auto& entry : *timings) {
        const auto& word = *entry.If<MapPtr>();
        const float from = HashtableExtensions::GetFloat(*word, "from", -1.0f);
        const float to = HashtableExtensions::GetFloat(*word, "to", -1.0f);
        EXPECT_GE(from, previous) << "in reading order";
        EXPECT_GT(to, from) << "each word is heard for a while";
        // Holds the end of the word, not its start, so the next word may begin at that moment but
        // not overlap it.
        previous = to;
    }
    EXPECT_GT(previous, 1.5f);

    const MapPtr mesh = Table(components, "mesh");
    ASSERT_TRUE(mesh);
    // The x of this second set of coordinates carries the number of the word that a piece shows.
    const auto uv1 = HashtableExtensions::Get<DataTree::ArrayPtr<glm::vec2>>(*mesh, "uv1", nullptr);
    const auto vertices = HashtableExtensions::Get<DataTree::ArrayPtr<glm::vec3>>(*mesh, "vertices", nullptr);
    ASSERT_TRUE(uv1 && vertices);
    ASSERT_EQ(uv1->size(), vertices->size());
    std::set<int> numbers;
    float area = 0.0f;
    // Each piece has four vertices of its own, and corners 0 and 2 lie opposite each other, so
    // their differences give its width and height. The number is read from the first corner.
    for (std::size_t quad = 0; quad + 3 < vertices->size(); quad += 4) {
        numbers.insert(static_cast<int>((*uv1)[quad].x));
        area += ((*vertices)[quad + 2].x - (*vertices)[quad].x) * ((*vertices)[quad + 2].y - (*vertices)[quad].y);
    }
    // Numbers count from 0, so eight words end at 7, and -1 marks pieces that belong to no word. A
    // set is used because several pieces may share a number.
    EXPECT_EQ(numbers, (std::set<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7})) << "every word, and the space round them";
    // The node measures 32 by 8, so the pieces must add up to 256; a gap would make the sum
    // smaller and an overlap larger.
    EXPECT_NEAR(area, 32.0f * 8.0f, 1e-2f) << "the pieces tile the picture";
}

TEST_F(ReadAlongBuild, APictureThatShowsOtherWordsThanItsNarrationFailsTheBuild) {
    std::string error;
    // The added "green" makes nine spoken words against the eight of the unchanged picture.
    EXPECT_FALSE(Build("A small grey cloud sailed over the green hill.", error));
    EXPECT_NE(error.find("shows 8 words, its timings 9"), std::string::npos) << error;
}

} // namespace
