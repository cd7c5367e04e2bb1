#include "engine/text/TextMesh.h"

#include "TextFixture.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/text/FontAtlas.h"
#include "support/EngineFixture.h"

#include <algorithm>

using Engine::Object;
using Engine::TextMesh;

namespace {

// An orthographic camera at the origin looking along +z over a 128 x 64 screen, one world unit a pixel.
class TextMeshes : public Testing::EngineFixture {
protected:
    TextMeshes() : EngineFixture({128, 64}), font(Engine::Font::Load(Testing::PT_SANS_FILE)) {
        auto& camera = Object::Create("camera").AddBehaviour<Engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(32);
        camera.SetBackground({0, 0, 0, 1});
        EXPECT_TRUE(font);
    }

    // Half a world unit per text unit, so glyphs are sharp at 0.5 pixels per text unit.
    TextMesh& MakeText(std::string_view content, glm::vec2 at, int size = 24) {
        auto& object = Object::Create("words");
        object.GetTransform().SetPosition({at, 10});
        auto& text = object.AddBehaviour<TextMesh>();
        text.SetFont(font);
        text.SetFontSize(size);
        text.SetUnitSize(0.5F);
        text.SetResolution(0.5F);
        text.SetBoxSize({200, 100});
        text.SetAlignment(Engine::TextAnchor::MiddleCenter);
        text.SetText(content);
        return text;
    }

    struct Ink {
        glm::ivec2 min{1 << 20};
        glm::ivec2 max{-1};
        int pixels = 0;
    };
    Ink InkOfFrame() {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        Ink ink;
        if (!frame) return ink;
        for (int y = 0; y < frame->Height(); ++y) {
            for (int x = 0; x < frame->Width(); ++x) {
                const auto pixel = frame->Pixel(x, y);
                if (std::max({pixel.r, pixel.g, pixel.b}) < 60) continue;
                ink.min = glm::min(ink.min, {x, y});
                ink.max = glm::max(ink.max, {x, y});
                ++ink.pixels;
            }
        }
        return ink;
    }

    std::shared_ptr<Engine::Font> font;
};

TEST_F(TextMeshes, DrawsItsGlyphsInTheWorldOneTexelAPixel) {
    TextMesh& text = MakeText("Ёжик", {0, 0});
    const Ink ink = InkOfFrame();
    ASSERT_GT(ink.pixels, 0);
    EXPECT_NEAR((ink.min.x + ink.max.x) / 2.0, 64, 3);
    EXPECT_NEAR((ink.min.y + ink.max.y) / 2.0, 32, 4);

    // Each glyph quad covers as many pixels (world units here) as its atlas texels.
    const auto& vertices = text.Generator().Vertices();
    const auto& atlas = font->Atlas();
    ASSERT_GT(vertices.size(), 4U);
    for (std::size_t quad = 0; quad + 4 < vertices.size(); quad += 4) {
        const glm::vec2 size = glm::vec2(vertices[quad + 2].position - vertices[quad].position) * text.UnitSize();
        const glm::vec2 texels =
            (vertices[quad + 1].uv - vertices[quad + 3].uv) * glm::vec2(atlas.Width(), atlas.Height());
        EXPECT_NEAR(std::abs(size.x), std::abs(texels.x), 0.01);
        EXPECT_NEAR(std::abs(size.y), std::abs(texels.y), 0.01);
    }
    const auto bounds = text.GlyphBounds();
    EXPECT_NEAR(bounds.max.x - bounds.min.x, ink.max.x - ink.min.x + 1, 2);

    // Twice the unit size, at twice the resolution: twice as large, still one texel a pixel.
    text.SetUnitSize(1);
    text.SetResolution(1);
    const Ink large = InkOfFrame();
    EXPECT_NEAR(large.max.x - large.min.x, 2 * (ink.max.x - ink.min.x), 3);
}

TEST_F(TextMeshes, RebuildsOnlyAfterAChange) {
    TextMesh& text = MakeText("Ёж", {0, 0});
    Frames(2);
    const auto generations = text.Generator().GenerationCount();
    Frames(3);
    text.SetText("Ёж");
    Frames(1);
    EXPECT_EQ(text.Generator().GenerationCount(), generations);
    text.SetText("Уж");
    Frames(2);
    EXPECT_EQ(text.Generator().GenerationCount(), generations + 1);
}

// The second text grows the atlas while the camera collects; the first, already collected, takes the new texture
// and its new places in it before the camera draws, and looks as it did.
TEST_F(TextMeshes, AnAtlasThatGrowsMidFrameMovesTheOtherTextsGlyphsBeforeTheyDraw) {
    TextMesh& first = MakeText("Ёж", {0, 0});
    const Ink before = InkOfFrame();
    const auto generation = font->Atlas().Generation();
    TextMesh& big = MakeText("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя", {0, 500}, 180);
    big.SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
    big.SetVerticalOverflow(Engine::VerticalWrapMode::Overflow);
    big.SetResolution(1);
    const Ink after = InkOfFrame();
    EXPECT_GT(font->Atlas().Generation(), generation);
    ASSERT_EQ(first.Materials().size(), 1U);
    EXPECT_EQ(first.Materials()[0]->MainTexture()->Width(), font->Atlas().Width());
    EXPECT_EQ(after.min, before.min);
    EXPECT_EQ(after.max, before.max);
    EXPECT_NEAR(after.pixels, before.pixels, before.pixels * 0.05);
}

TEST_F(TextMeshes, EmptyOrFontlessTextsDrawNothing) {
    TextMesh& text = MakeText("", {0, 0});
    EXPECT_EQ(InkOfFrame().pixels, 0);
    const auto bounds = text.GlyphBounds();
    EXPECT_EQ(bounds.min, bounds.max);
    text.SetText("Ёж");
    text.SetFont(nullptr);
    EXPECT_EQ(InkOfFrame().pixels, 0);
}

} // namespace
