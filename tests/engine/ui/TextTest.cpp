#include "engine/ui/Text.h"

#include "UiFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontTextures.h"
#include "engine/text/TextFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdater.h"

#include <algorithm>
#include <cmath>

using Engine::TextAnchor;
using Engine::UI::Text;

namespace {

// Where a picture has ink (anything brighter than the black background) in a rectangle of pixels.
struct Ink {
    glm::ivec2 min{1 << 20};
    glm::ivec2 max{-1};
    int pixels = 0;
    [[nodiscard]] bool Any() const { return pixels > 0; }
    [[nodiscard]] glm::ivec2 Size() const { return Any() ? max - min + 1 : glm::ivec2(0); }
};

Ink InkIn(const Engine::Image& frame, glm::ivec2 from, glm::ivec2 to, int threshold = 60) {
    Ink ink;
    for (int y = std::max(from.y, 0); y < std::min(to.y, frame.Height()); ++y) {
        for (int x = std::max(from.x, 0); x < std::min(to.x, frame.Width()); ++x) {
            const auto pixel = frame.Pixel(x, y);
            if (std::max({pixel.r, pixel.g, pixel.b}) < threshold) continue;
            ink.min = glm::min(ink.min, {x, y});
            ink.max = glm::max(ink.max, {x, y});
            ++ink.pixels;
        }
    }
    return ink;
}

class Texts : public Testing::UiFixture {
protected:
    Texts() : UiFixture({160, 64}), canvas(&MakeCanvas()) {
        font = Engine::Font::Load(Testing::PT_SANS_FILE);
        EXPECT_TRUE(font) << "install fonts-paratype";
    }

    // A text filling the screen's middle: 140 x 48 canvas units.
    Text& MakeText(std::string_view content, int size = 20) {
        auto& object = Engine::Object::Create("text", &canvas->GetObject());
        auto& rect = Engine::UI::RectTransform::Of(object);
        rect.SetSizeDelta({140, 48});
        auto& text = object.AddBehaviour<Text>();
        text.SetFont(font);
        text.SetFontSize(size);
        text.SetText(content);
        return text;
    }

    Engine::Image WholeFrame() { return Frame(); }

    Engine::UI::Canvas* canvas;
    std::shared_ptr<Engine::Font> font;
};

TEST_F(Texts, DrawsItsGlyphsInItsColourWithTagsRecolouringWords) {
    Text& text = MakeText("<color=#FF0000>ЖЖЖ</color> ЖЖЖ", 24);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor({0, 1, 0, 1});
    const auto frame = WholeFrame();
    const Ink red = InkIn(frame, {0, 0}, {160, 64});
    ASSERT_TRUE(red.Any());
    // Centred in the screen's middle; the tagged word red, the rest in the text's colour.
    EXPECT_NEAR((red.min.x + red.max.x) / 2.0, 80, 3);
    EXPECT_NEAR((red.min.y + red.max.y) / 2.0, 32, 4);
    bool sawRed = false;
    bool sawGreen = false;
    for (int x = red.min.x; x <= red.max.x; ++x) {
        const auto pixel = frame.Pixel(x, 32);
        sawRed = sawRed || (pixel.r > 200 && pixel.g < 40);
        sawGreen = sawGreen || (pixel.g > 200 && pixel.r < 40);
        if (pixel.g > 200) EXPECT_GT(x, 80) << "green ink left of the middle";
        if (pixel.r > 200) EXPECT_LT(x, 80) << "red ink right of the middle";
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawGreen);
}

// Glyphs are rasterised at the size they cover on screen, so each texel of the atlas lands on one pixel: a canvas
// scaled by 2 asks the atlas for glyphs twice as large, not for the same ones stretched.
TEST_F(Texts, GlyphsAreRasterisedAtTheirSizeOnScreen) {
    auto& scaler = canvas->GetObject().AddBehaviour<Engine::UI::CanvasScaler>();
    Text& text = MakeText("Ёж", 12);
    text.Rect().SetSizeDelta({70, 24});
    const auto checkOneTexelPerPixel = [&](float scale) {
        const auto& vertices = text.CachedGenerator().Vertices();
        ASSERT_GT(vertices.size(), 4U);
        const auto& atlas = font->Atlas();
        for (std::size_t quad = 0; quad + 4 < vertices.size(); quad += 4) {
            const glm::vec2 size = glm::vec2(vertices[quad + 2].position - vertices[quad].position);
            const glm::vec2 texels =
                (vertices[quad + 1].uv - vertices[quad + 3].uv) * glm::vec2(atlas.Width(), atlas.Height());
            EXPECT_NEAR(std::abs(size.x) * scale, std::abs(texels.x), 0.01) << "scale " << scale;
            EXPECT_NEAR(std::abs(size.y) * scale, std::abs(texels.y), 0.01) << "scale " << scale;
        }
    };
    const Ink small = InkIn(WholeFrame(), {0, 0}, {160, 64});
    checkOneTexelPerPixel(1);
    scaler.SetScaleFactor(2);
    const Ink large = InkIn(WholeFrame(), {0, 0}, {160, 64});
    checkOneTexelPerPixel(2);
    EXPECT_EQ(text.PixelsPerUnit(), 2);
    // Built half a pixel off the grid, the glyphs still land on whole pixels (as placed at that build).
    text.Rect().SetAnchoredPosition({0.25F, 0.25F});
    text.SetText("Ёжик");
    Frames(1);
    const auto& mesh = *text.GetMesh();
    const glm::mat4 toScreen = text.GetTransform().LocalToWorld();
    for (const glm::vec3& corner : mesh.Vertices()) {
        const glm::vec4 at = toScreen * glm::vec4(corner, 1);
        EXPECT_NEAR(at.x, std::round(at.x), 1e-3);
        EXPECT_NEAR(at.y, std::round(at.y), 1e-3);
    }
    ASSERT_TRUE(small.Any() && large.Any());
    EXPECT_NEAR(large.Size().x, 2 * small.Size().x, 3);
    EXPECT_NEAR(large.Size().y, 2 * small.Size().y, 3);
}

TEST_F(Texts, RebuildsOnlyWhenTextSettingsOrRectangleChange) {
    Text& text = MakeText("Тишина");
    Frames(2);
    const auto& updater = Engine::UI::CanvasUpdater::Current();
    const auto generations = text.CachedGenerator().GenerationCount();
    const auto meshes = updater.Rebuilds().meshes;
    const auto uploads = Engine::FontTextures::Current().Uploads();
    Frames(5);
    text.SetText("Тишина");
    text.SetFontSize(20);
    Frames(1);
    EXPECT_EQ(updater.Rebuilds().meshes, meshes);
    EXPECT_EQ(text.CachedGenerator().GenerationCount(), generations);
    EXPECT_EQ(Engine::FontTextures::Current().Uploads(), uploads);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { text.SetText("Шум"); }},
        {"size", [&] { text.SetFontSize(22); }},
        {"rectangle", [&] { text.Rect().SetSizeDelta({120, 40}); }},
        {"line spacing", [&] { text.SetLineSpacing(1.5F); }},
        {"best fit", [&] { text.SetResizeTextForBestFit(true); }},
        {"colour", [&] { text.SetColor({1, 0, 0, 1}); }},
    };
    for (const Change& change : changes) {
        const auto before = text.CachedGenerator().GenerationCount();
        change.apply();
        Frames(1);
        EXPECT_EQ(text.CachedGenerator().GenerationCount(), before + 1) << change.what;
        Frames(1);
        EXPECT_EQ(text.CachedGenerator().GenerationCount(), before + 1) << change.what << ", a frame later";
    }
}

// A text that grows the atlas moves every glyph of the font; another text of the font takes its new place in the
// same frame, so that no frame draws it from stale texture coordinates.
TEST_F(Texts, AnAtlasThatGrowsRebuildsTheOtherTextsOfItsFontAtOnce) {
    Text& first = MakeText("Ёж", 20);
    first.Rect().SetAnchoredPosition({0, 0});
    const Ink before = InkIn(WholeFrame(), {0, 0}, {160, 64});
    const auto generation = font->Atlas().Generation();
    const int width = font->Atlas().Width();

    // Many large glyphs that the first atlas cannot hold, drawn off screen.
    Text& second = MakeText("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя", 90);
    second.SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
    second.SetVerticalOverflow(Engine::VerticalWrapMode::Overflow);
    second.Rect().SetAnchoredPosition({0, 400});
    const Ink after = InkIn(WholeFrame(), {0, 0}, {160, 64});

    EXPECT_GT(font->Atlas().Generation(), generation);
    EXPECT_GT(font->Atlas().Width(), width);
    EXPECT_EQ(first.MaterialForRendering()->MainTexture(), Engine::FontTextures::Current().Of(font));
    EXPECT_EQ(first.MaterialForRendering()->MainTexture()->Width(), font->Atlas().Width());
    ASSERT_TRUE(after.Any());
    EXPECT_EQ(after.min, before.min);
    EXPECT_EQ(after.max, before.max);
    EXPECT_NEAR(after.pixels, before.pixels, before.pixels * 0.05);
}

TEST_F(Texts, ReportsPreferredSizesThatFollowItsWidth) {
    Text& text = MakeText("Жили-были дед да баба", 20);
    Frames(1);
    auto settings = text.GenerationSettings({0, 0});
    EXPECT_FLOAT_EQ(text.PreferredWidth(), Engine::TextGenerator::PreferredWidth(text.GetText(), settings));
    const float oneLine = text.PreferredHeight();
    EXPECT_GT(text.PreferredWidth(), 140); // does not fit its 140 units
    EXPECT_GT(oneLine, 0);
    text.Rect().SetSizeDelta({text.PreferredWidth() + 1, 48});
    const float unwrapped = text.PreferredHeight();
    EXPECT_LT(unwrapped, oneLine); // wrapped at 140 it took two lines
    text.SetText("Жили-были");
    EXPECT_LT(text.PreferredWidth(), 140);
}

TEST_F(Texts, DrawsAStyleWithTheFontsVariant) {
    auto bold = Engine::Font::Load("/usr/share/fonts/truetype/paratype/PTS75F.ttf");
    ASSERT_TRUE(bold);
    ASSERT_TRUE(font->SetVariant(Engine::FontStyle::Bold, bold));
    EXPECT_FALSE(bold->SetVariant(Engine::FontStyle::Italic, font)) << "variants never hold each other";
    Text& text = MakeText("Жук", 24);
    const int normalInk = InkIn(WholeFrame(), {0, 0}, {160, 64}).pixels;
    text.SetFontStyle(Engine::FontStyle::Bold);
    const int boldInk = InkIn(WholeFrame(), {0, 0}, {160, 64}).pixels;
    EXPECT_EQ(text.GenerationSettings({}).font, bold);
    EXPECT_EQ(text.MaterialForRendering()->MainTexture(), Engine::FontTextures::Current().Of(bold));
    EXPECT_GT(boldInk, normalInk);
    // Italic has no face: the font itself draws it.
    text.SetFontStyle(Engine::FontStyle::Italic);
    EXPECT_EQ(text.GenerationSettings({}).font, font);
    EXPECT_EQ(InkIn(WholeFrame(), {0, 0}, {160, 64}).pixels, normalInk);
}

TEST_F(Texts, WithoutAFontDrawsNothingAndSaysNothing) {
    Text& text = MakeText("Ёж");
    text.SetFont(nullptr);
    EXPECT_FALSE(InkIn(WholeFrame(), {0, 0}, {160, 64}).Any());
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 0);
}

} // namespace

namespace {

// Broken or awkward input still draws something a reader can make sense of, inside its box.
TEST_F(Texts, BrokenInputDrawsSomethingSensible) {
    struct Case {
        const char* what;
        std::string text;
        // Characters that draw a quad of their own.
        int quads;
        bool red;
    };
    const Case cases[] = {
        // Each bad byte becomes one replacement character, drawn (or the font's box for it).
        {"invalid UTF-8", "Ёж\xFF\xC0ик", 6, false},
        // An unclosed tag colours to the end; a tag cut short is shown as the characters it is.
        {"unclosed tag", "<color=#FF0000>Ёжик", 4, true},
        {"unfinished tag", "<color=#FF0000", 14, false},
        // A character the font lacks draws its missing-glyph box rather than nothing.
        {"missing glyph", "Ёж日本", 4, false},
    };
    for (const Case& c : cases) {
        Text& text = MakeText(c.text, 20);
        text.SetColor({1, 1, 1, 1});
        const auto frame = WholeFrame();
        const auto& vertices = text.CachedGenerator().Vertices();
        EXPECT_EQ(static_cast<int>(vertices.size() / 4) - 1, c.quads) << c.what;
        const Ink ink = InkIn(frame, {0, 0}, {160, 64});
        EXPECT_GT(ink.pixels, 10 * c.quads) << c.what;
        // Inside the text's 140 x 48 box in the middle of the screen.
        EXPECT_GE(ink.min.x, 10) << c.what;
        EXPECT_LE(ink.max.x, 150) << c.what;
        bool red = false;
        for (int y = ink.min.y; y <= ink.max.y; ++y) {
            for (int x = ink.min.x; x <= ink.max.x; ++x) {
                const auto pixel = frame.Pixel(x, y);
                red = red || (pixel.r > 200 && pixel.g < 60 && pixel.b < 60);
            }
        }
        EXPECT_EQ(red, c.red) << c.what;
        text.GetObject().Destroy();
        Frames(1);
    }
}

TEST_F(Texts, AWordWiderThanItsBoxBreaksInsideTheBox) {
    Text& text = MakeText("Длиннющееслово", 20);
    text.Rect().SetSizeDelta({60, 60});
    text.SetVerticalOverflow(Engine::VerticalWrapMode::Overflow);
    const Ink ink = InkIn(WholeFrame(), {0, 0}, {160, 64});
    // The box runs from 50 to 110 on the screen; the word is broken over lines rather than run out of it.
    EXPECT_GT(text.CachedGenerator().LineCount(), 1);
    EXPECT_GE(ink.min.x, 50);
    EXPECT_LE(ink.max.x, 110);
    // Every letter is drawn, none is lost at the breaks.
    EXPECT_EQ(text.CachedGenerator().Vertices().size() / 4 - 1, 14U);

    // Best fit shrinks it until the whole word fits one line, when the range allows.
    text.SetResizeTextForBestFit(true);
    text.SetResizeTextMinSize(4);
    text.SetResizeTextMaxSize(20);
    Frames(1);
    EXPECT_EQ(text.CachedGenerator().LineCount(), 1);
    EXPECT_LT(text.CachedGenerator().FontSizeUsed(), 20);
    const Ink fitted = InkIn(WholeFrame(), {0, 0}, {160, 64});
    EXPECT_GE(fitted.min.x, 50);
    EXPECT_LE(fitted.max.x, 110);
}

} // namespace

namespace {

// A text cut with "…" ends in it and draws every character of what it keeps; one that fits, or one without the
// setting, is drawn as it is.
TEST_F(Texts, ACutTextEndsWithAnEllipsis) {
    const std::string tale = "Жили-были дед да баба, и была у них курочка ряба, снесла курочка яичко";
    Text& text = MakeText(tale, 20);
    text.SetEllipsis(true);
    Frames(1);
    const std::string& shown = text.ShownText();
    ASSERT_TRUE(shown.ends_with("…")) << shown;
    const std::string kept = shown.substr(0, shown.size() - std::string("…").size());
    EXPECT_TRUE(tale.starts_with(kept)) << shown;
    EXPECT_GT(kept.size(), 10U);
    EXPECT_FALSE(kept.ends_with(" "));
    for (const auto& each : text.CachedGenerator().Characters())
        EXPECT_GE(each.line, 0);
    EXPECT_LE(text.CachedGenerator().LineCount(), 2);

    text.SetText("Жили-были");
    Frames(1);
    EXPECT_EQ(text.ShownText(), "Жили-были");
    text.SetText(tale);
    text.SetEllipsis(false);
    Frames(1);
    EXPECT_EQ(text.ShownText(), tale);
    EXPECT_TRUE(
        std::ranges::any_of(text.CachedGenerator().Characters(), [](const auto& each) { return each.line < 0; }));
}

} // namespace
