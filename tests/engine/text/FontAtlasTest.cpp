#include "engine/text/FontAtlas.h"

#include "TextFixture.h"
#include "engine/core/Event.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

using Engine::Font;
using Engine::FontAtlas;
using Engine::GlyphRequest;

namespace {

class Atlas : public Testing::TextFixture {
protected:
    [[nodiscard]] GlyphRequest Glyph(char32_t code, int pixelSize) const {
        const char32_t run[] = {code};
        return {font.get(), font->Shape(run, pixelSize).at(0).glyph, pixelSize};
    }

    // The texels from `position` (lower left) of `size` hold the glyph as the font draws it, top row highest.
    void ExpectTexels(const GlyphRequest& request, glm::ivec2 position, glm::ivec2 size) const {
        const Engine::GlyphBitmap bitmap = request.font->Rasterise(request.glyph, request.pixelSize);
        ASSERT_EQ(size, glm::ivec2(bitmap.width, bitmap.height));
        const FontAtlas& atlas = font->Atlas();
        int wrong = 0;
        for (int row = 0; row < bitmap.height; ++row) {
            for (int column = 0; column < bitmap.width; ++column) {
                const int texel = (position.y + bitmap.height - 1 - row) * atlas.Width() + position.x + column;
                wrong += atlas.Pixels()[static_cast<std::size_t>(texel)] !=
                         bitmap.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width) +
                                       static_cast<std::size_t>(column)];
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Texels of the glyph's entry, found through its texture coordinates as a shader would.
    void ExpectAtItsCoordinates(const GlyphRequest& request) const {
        const auto* place = font->Atlas().Find(request);
        ASSERT_NE(place, nullptr);
        const glm::vec2 texels{font->Atlas().Width(), font->Atlas().Height()};
        ExpectTexels(request, glm::ivec2(glm::round(place->uvMin * texels)),
                     glm::ivec2(glm::round((place->uvMax - place->uvMin) * texels)));
    }
};

const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                            "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

TEST_F(Atlas, GrowsAnnouncesOnceAndKeepsEveryGlyphAtItsCoordinates) {
    FontAtlas& atlas = font->Atlas();
    EXPECT_EQ(atlas.Width(), FontAtlas::INITIAL_SIZE);
    settings.fontSize = 12;
    settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
    ASSERT_TRUE(generator.Generate("Ёжик", settings));
    const GlyphRequest small = Glyph(U'Ё', 12);
    ExpectAtItsCoordinates(small);
    const auto generationBefore = atlas.Generation();

    // A listener may regenerate at once: the generator that caused the rebuild is finished and up to date by then.
    int rebuilt = 0;
    Engine::TextGenerator big;
    Engine::TextGenerationSettings bigSettings = settings;
    bigSettings.fontSize = 60;
    Engine::Connection connection(FontAtlas::Rebuilt(), [&](const Font& rebuiltFont) {
        EXPECT_EQ(&rebuiltFont, font.get());
        ++rebuilt;
        const auto count = big.GenerationCount();
        EXPECT_TRUE(big.Generate(LETTERS, bigSettings));
        EXPECT_EQ(big.GenerationCount(), count);
    });
    ASSERT_TRUE(big.Generate(LETTERS, bigSettings));
    EXPECT_EQ(rebuilt, 1);
    EXPECT_GT(atlas.Width(), FontAtlas::INITIAL_SIZE);
    EXPECT_GT(atlas.Generation(), generationBefore);
    EXPECT_EQ(atlas.DirtyRegion().size, glm::ivec2(atlas.Width(), atlas.Height()));

    // The glyphs from before the rebuild were drawn again at new places; every big one is where its quad says.
    ExpectAtItsCoordinates(small);
    for (const char32_t code : {U'A', U'Ж', U'я', U'W'})
        ExpectAtItsCoordinates(Glyph(code, 60));
    const auto& vertices = big.Vertices();
    const auto& character = big.Characters()[0]; // "A"
    const auto& upperLeft = vertices[static_cast<std::size_t>(character.vertexIndex)];
    const auto& lowerRight = vertices[static_cast<std::size_t>(character.vertexIndex) + 2];
    const glm::vec2 texels{atlas.Width(), atlas.Height()};
    const glm::ivec2 low = glm::round(glm::vec2(upperLeft.uv.x, lowerRight.uv.y) * texels);
    const glm::ivec2 high = glm::round(glm::vec2(lowerRight.uv.x, upperLeft.uv.y) * texels);
    ExpectTexels(Glyph(U'A', 60), low, high - low);
    // One texel a pixel: the quad is as large as the glyph's texels.
    EXPECT_FLOAT_EQ(lowerRight.position.x - upperLeft.position.x, static_cast<float>(high.x - low.x));
    EXPECT_FLOAT_EQ(upperLeft.position.y - lowerRight.position.y, static_cast<float>(high.y - low.y));

    // The small text's coordinates went stale, so its generator does the work again.
    const auto count = generator.GenerationCount();
    ASSERT_TRUE(generator.Generate("Ёжик", settings));
    EXPECT_EQ(generator.GenerationCount(), count + 1);
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(Atlas, AtItsLargestStartsOverWithTheGlyphsAtHand) {
    FontAtlas& atlas = font->Atlas();
    int rebuilt = 0;
    Engine::Connection connection(FontAtlas::Rebuilt(), [&](const Font&) { ++rebuilt; });
    // Glyphs near the largest size: a few dozen fill the largest atlas.
    const auto codes = Engine::DecodeUtf8(LETTERS);
    std::vector<GlyphRequest> last;
    std::size_t held = 0;
    for (const auto& character : codes) {
        last = {Glyph(character.code, Font::MAX_PIXEL_SIZE)};
        ASSERT_TRUE(atlas.Request(last));
        atlas.AnnounceRebuild();
        if (atlas.GlyphCount() < held) break; // it started over
        held = atlas.GlyphCount();
    }
    EXPECT_GT(held, 10U);
    EXPECT_EQ(atlas.Width(), FontAtlas::MAX_SIZE);
    EXPECT_EQ(atlas.GlyphCount(), 1U);
    ExpectAtItsCoordinates(last.front());

    // A single request larger than the largest atlas keeps what fits and says so.
    std::vector<GlyphRequest> all;
    all.reserve(codes.size());
    for (const auto& character : codes)
        all.push_back(Glyph(character.code, Font::MAX_PIXEL_SIZE));
    log.Expect("do not fit");
    EXPECT_FALSE(atlas.Request(all));
    EXPECT_GT(atlas.GlyphCount(), 0U);
    EXPECT_LT(atlas.GlyphCount(), all.size());
    for (const GlyphRequest& request : all) {
        if (atlas.Find(request)) ExpectAtItsCoordinates(request);
    }
}

TEST_F(Atlas, MissingFontFileFailsWithOneError) {
    log.Expect("missing");
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    log.Expect("not a scalable font");
    EXPECT_EQ(Font::Load("/etc/passwd"), nullptr);
}

} // namespace
