#pragma once

#include "engine/text/Font.h"
#include "engine/text/TextGenerator.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>
#include <memory>

namespace Testing {

// The fonts that the build installs from Debian's packages; both have Cyrillic, neither has CJK.
inline constexpr const char* COMFORTAA_FILE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
inline constexpr const char* PT_SANS_FILE = "/usr/share/fonts/truetype/paratype/PTS55F.ttf";

// A fresh font per test, so that each starts with an empty atlas.
class TextFixture : public ::testing::Test {
protected:
    TextFixture() : font(Engine::Font::Load(COMFORTAA_FILE)) {
        EXPECT_TRUE(font) << "install fonts-comfortaa";
        settings.font = font;
        settings.fontSize = 20;
        settings.extents = {200, 100};
        settings.pivot = {0.5F, 0.5F};
    }

    // The upper edge of the first glyph quad of a character.
    [[nodiscard]] float QuadTop(int character) const {
        return generator.Vertices()[static_cast<std::size_t>(generator.Characters()[character].vertexIndex)].position.y;
    }

    LogWatch log;
    std::shared_ptr<Engine::Font> font;
    Engine::TextGenerationSettings settings;
    Engine::TextGenerator generator;
};

} // namespace Testing
