#include "BookBuilder.h"

#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

constexpr const char* CHIME =
    "length 0.2\nvoice bell\n  decay 0.05\n  sustain 0\n  release 0.05\nplay bell at 0: C5:0.1\n";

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
    const auto head = opus.find("OpusHead");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(static_cast<int>(opus[head + 9]), 1) << "the recipe's one channel";
}

TEST(BookBuilderSounds, ABadRecipeNamesItsLineAndARecipeOutsideTheSourcesIsRefused) {
    const Testing::TempFolder source;
    const Testing::TempFolder out;
    source.Write("sounds/bad.sound", "length 0.2\nvoice bell\n  wobble 3\n");
    std::string error;
    EXPECT_FALSE(BookBuilder::Build(Description("sounds/bad.sound"), source.Path(), out.Path(), error));
    EXPECT_NE(error.find("bad.sound:3:"), std::string::npos) << error;
    for (const char* outside : {"../chime.sound", "/etc/hostname", "sounds/../../chime.sound"}) {
        error.clear();
        EXPECT_FALSE(BookBuilder::Build(Description(outside), source.Path(), out.Path(), error)) << outside;
        EXPECT_NE(error.find("outside"), std::string::npos) << outside << ": " << error;
    }
}

} // namespace
