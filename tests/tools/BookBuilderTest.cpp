#include "BookBuilder.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* CHIME =
    "length 0.2\nvoice bell\n  decay 0.05\n  sustain 0\n  release 0.05\nplay bell at 0: C5:0.1\n";

std::string Description(const std::string& recipe) {
    return R"({"sounds": {"chime": {"recipe": ")" + recipe +
           R"("}}, "project": {"uuid": "sounds", "scenes": [{"id": 1, "type": "scene2d", "nodes": []}]}})";
}

std::uint32_t Word(const std::vector<char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

TEST(BookBuilderSounds, ARecipeOfTheBooksSourcesIsRenderedAsOneChannelOfPcm) {
    const Testing::TempFolder source;
    const Testing::TempFolder out;
    source.Write("sounds/chime.sound", CHIME);
    std::string error;
    ASSERT_TRUE(BookBuilder::Build(Description("sounds/chime.sound"), source.Path(), out.Path(), error)) << error;
    std::ifstream file(out.Path() / "chime.wav", std::ios::binary);
    const std::vector<char> wav{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(wav.size(), 44U);
    EXPECT_EQ(Word(wav, 22, 2), 1U) << "channels";
    EXPECT_EQ(Word(wav, 24, 4), 44100U) << "the recipe's rate";
    EXPECT_EQ(Word(wav, 40, 4), wav.size() - 44);
    EXPECT_NEAR(static_cast<double>(wav.size() - 44) / 2.0, 0.2 * 44100, 2.0) << "its length";
    bool sounds = false;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        sounds = sounds || Word(wav, at, 2) != 0;
    EXPECT_TRUE(sounds);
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
