#include "engine/text/TextGenerator.h"

#include "TextFixture.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>
#include <random>
#include <tuple>

using Engine::HorizontalWrapMode;
using Engine::TextAnchor;
using Engine::TextGenerator;
using Engine::VerticalWrapMode;

namespace {

class Generator : public Testing::TextFixture {
protected:
    // Line starts, as character indices.
    [[nodiscard]] std::vector<int> LineStarts() const {
        std::vector<int> starts;
        for (const auto& line : generator.Lines())
            starts.push_back(line.startCharIndex);
        return starts;
    }

    [[nodiscard]] int QuadCount() const { return static_cast<int>(generator.Vertices().size() / 4) - 1; }

    // The horizontal extent of all glyph quads, the caret's quad left out.
    [[nodiscard]] std::pair<float, float> InkX() const {
        float low = 1e9F;
        float high = -1e9F;
        const auto& vertices = generator.Vertices();
        for (std::size_t i = 0; i + 4 < vertices.size(); ++i) {
            low = std::min(low, vertices[i].position.x);
            high = std::max(high, vertices[i].position.x);
        }
        return {low, high};
    }
};

TEST_F(Generator, WrapsBetweenWordsAndInsideAWordWiderThanTheBox) {
    settings.extents.x = TextGenerator::PreferredWidth("one two", settings) + 1;
    ASSERT_TRUE(generator.Generate("one two three", settings));
    EXPECT_EQ(LineStarts(), (std::vector<int>{0, 8}));
    EXPECT_EQ(generator.Characters()[8].line, 1);
    EXPECT_FLOAT_EQ(generator.Characters()[8].cursor.x, -settings.extents.x / 2); // at the box's left edge

    // A word wider than the box breaks where it reaches the edge, and every letter still shows.
    settings.extents.x = TextGenerator::PreferredWidth("abcde", settings) + 0.5F;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const std::string word = "abcdefghijklmnopqrst";
    ASSERT_TRUE(generator.Generate("x " + word, settings));
    EXPECT_GE(generator.LineCount(), 4);
    EXPECT_EQ(LineStarts()[1], 2); // the word leaves the "x" first
    EXPECT_EQ(QuadCount(), 21);
    for (const auto& character : generator.Characters()) {
        EXPECT_GE(character.line, 0);
        EXPECT_LE(character.cursor.x + character.advance, settings.extents.x / 2 + 0.01F);
    }
    // No wrapping: one line as wide as it needs.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(generator.Generate("x " + word, settings));
    EXPECT_EQ(generator.LineCount(), 1);
    // A line break always breaks, and an empty line keeps its height.
    ASSERT_TRUE(generator.Generate("a\n\nb\n", settings));
    EXPECT_EQ(LineStarts(), (std::vector<int>{0, 2, 3, 5}));
}

TEST_F(Generator, AlignsInTheBoxAroundThePivot) {
    settings.extents = {200, 100};
    struct Case {
        TextAnchor anchor;
        float left; // of the line's advance, -1 when not checked
        float right;
        float top; // of the text
        float bottom;
    };
    const float width = TextGenerator::PreferredWidth("Hello", settings);
    const float height = TextGenerator::PreferredHeight("Hello", settings);
    const float none = -1000;
    const std::vector<Case> cases{
        {TextAnchor::UpperLeft, -100, none, 50, none},
        {TextAnchor::UpperCenter, -width / 2, width / 2, 50, none},
        {TextAnchor::UpperRight, none, 100, 50, none},
        {TextAnchor::MiddleLeft, -100, none, height / 2, -height / 2},
        {TextAnchor::MiddleCenter, -width / 2, width / 2, height / 2, -height / 2},
        {TextAnchor::MiddleRight, none, 100, height / 2, -height / 2},
        {TextAnchor::LowerLeft, -100, none, none, -50},
        {TextAnchor::LowerCenter, -width / 2, width / 2, none, -50},
        {TextAnchor::LowerRight, none, 100, none, -50},
    };
    for (const Case& test : cases) {
        settings.anchor = test.anchor;
        ASSERT_TRUE(generator.Generate("Hello", settings));
        const auto& first = generator.Characters().front();
        const auto& last = generator.Characters().back();
        const auto& line = generator.Lines().front();
        const auto anchor = static_cast<int>(test.anchor);
        // Alignment offsets round to whole pixels.
        if (test.left != none) EXPECT_NEAR(first.cursor.x, test.left, 0.5F) << anchor;
        if (test.right != none) EXPECT_NEAR(last.cursor.x + last.advance, test.right, 0.5F) << anchor;
        if (test.top != none) EXPECT_NEAR(line.topY, test.top, 0.5F) << anchor;
        if (test.bottom != none) EXPECT_NEAR(line.topY - line.height, test.bottom, 0.5F) << anchor;
        // The glyphs lie within the line's advance, give or take their side bearings.
        const auto [inkLeft, inkRight] = InkX();
        EXPECT_NEAR(inkLeft, first.cursor.x, 3) << anchor;
        EXPECT_NEAR(inkRight, last.cursor.x + last.advance, 3) << anchor;
    }

    // Aligned by geometry, the drawn pixels touch the box's edges instead.
    settings.alignByGeometry = true;
    for (const auto& [anchor, left, right] :
         {std::tuple{TextAnchor::UpperLeft, -100.0F, none}, std::tuple{TextAnchor::MiddleRight, none, 100.0F}}) {
        settings.anchor = anchor;
        ASSERT_TRUE(generator.Generate("Hello", settings));
        const auto [inkLeft, inkRight] = InkX();
        if (left != none) EXPECT_FLOAT_EQ(inkLeft, left);
        if (right != none) EXPECT_FLOAT_EQ(inkRight, right);
    }
    settings.alignByGeometry = false;

    // The pivot moves the box: with (0, 0) its lower-left corner is at the origin.
    settings.anchor = TextAnchor::LowerLeft;
    settings.pivot = {0, 0};
    ASSERT_TRUE(generator.Generate("Hello", settings));
    EXPECT_FLOAT_EQ(generator.Characters().front().cursor.x, 0);
    EXPECT_NEAR(generator.Lines().front().topY - generator.Lines().front().height, 0, 0.5F);
}

TEST_F(Generator, LineSpacingScalesTheDistanceBetweenBaselines) {
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const auto lineHeight = static_cast<float>(font->Metrics(settings.fontSize).lineHeight);
    for (const float spacing : {1.0F, 1.2F, 2.0F}) {
        settings.lineSpacing = spacing;
        ASSERT_TRUE(generator.Generate("x\nx\nx", settings));
        EXPECT_NEAR(QuadTop(0) - QuadTop(2), lineHeight * spacing, 1) << spacing;
        EXPECT_NEAR(QuadTop(2) - QuadTop(4), lineHeight * spacing, 1) << spacing;
        EXPECT_NEAR(TextGenerator::PreferredHeight("x\nx\nx", settings), lineHeight * (1 + 2 * spacing), 0.01F);
    }
}

TEST_F(Generator, PreferredSizesMeasureTheTextUnconstrained) {
    settings.extents = {50, 10};
    const std::string text = "Hello world, hello";
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(generator.Generate(text, settings));
    const auto& last = generator.Characters().back();
    const float advance = last.cursor.x + last.advance - generator.Characters().front().cursor.x;
    EXPECT_NEAR(TextGenerator::PreferredWidth(text, settings), advance, 0.01F);
    EXPECT_GT(advance, 50); // wider than the box, which it ignores
    // The widest line counts, and a wrapped text is as high as its lines.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("ab\nHello world, hello\nc", settings), advance);
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    ASSERT_TRUE(generator.Generate(text, settings));
    const auto lineHeight = static_cast<float>(font->Metrics(settings.fontSize).lineHeight);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight(text, settings),
                    lineHeight * static_cast<float>(generator.LineCount()));
    EXPECT_GE(generator.LineCount(), 3);
    // The measures leave the generated text alone.
    const auto vertices = generator.Vertices().size();
    EXPECT_GT(TextGenerator::PreferredWidth("x", settings), 0);
    EXPECT_EQ(generator.Vertices().size(), vertices);
}

TEST_F(Generator, BestFitTakesTheLargestSizeThatFits) {
    struct Case {
        std::string text;
        glm::vec2 box;
    };
    const std::vector<Case> cases{
        {"Storyshelf", {200, 100}}, {"Storyshelf", {100, 15}}, {"Жили-были дед да баба", {150, 80}}};
    for (const Case& test : cases) {
        settings.extents = test.box;
        settings.bestFit = true;
        settings.bestFitMinSize = 4;
        settings.bestFitMaxSize = 200;
        ASSERT_TRUE(generator.Generate(test.text, settings));
        const int used = generator.FontSizeUsed();
        EXPECT_GT(used, 4) << test.text;
        EXPECT_LT(used, 200) << test.text;
        // Whether a size fits: every line starts after a space or a hyphen, within the box's width and height.
        const auto fits = [&](int size) {
            Engine::TextGenerationSettings probe = settings;
            probe.bestFit = false;
            probe.fontSize = size;
            probe.verticalOverflow = VerticalWrapMode::Overflow;
            TextGenerator measure;
            EXPECT_TRUE(measure.Generate(test.text, probe));
            const auto chars = Engine::DecodeUtf8(test.text);
            bool fitsBox = TextGenerator::PreferredHeight(test.text, probe) <= test.box.y;
            for (const auto& line : measure.Lines()) {
                const auto start = static_cast<std::size_t>(line.startCharIndex);
                fitsBox = fitsBox && (start == 0 || chars[start - 1].code == U' ' || chars[start - 1].code == U'-');
            }
            for (const auto& character : measure.Characters())
                fitsBox = fitsBox && character.cursor.x + character.advance <= test.box.x / 2 + 0.01F;
            return fitsBox;
        };
        EXPECT_TRUE(fits(used)) << test.text;
        EXPECT_FALSE(fits(used + 1)) << test.text;
        // The glyphs are drawn at the size chosen.
        EXPECT_NEAR(generator.Lines().front().height, static_cast<float>(font->Metrics(used).lineHeight), 0.01F);
    }
    // When nothing fits, the smallest size is taken.
    settings.extents = {5, 5};
    settings.bestFitMinSize = 8;
    ASSERT_TRUE(generator.Generate("Storyshelf", settings));
    EXPECT_EQ(generator.FontSizeUsed(), 8);
}

TEST_F(Generator, ColorAndSizeTagsStyleTheirTextAndMalformedTagsShowAsText) {
    const glm::u8vec4 white{255, 255, 255, 255};
    const glm::u8vec4 red{255, 0, 0, 255};
    struct Case {
        std::string text;
        int quads; // glyphs drawn
        int probe; // a character index to check
        glm::u8vec4 probeColor;
    };
    const std::vector<Case> cases{
        {"a<color=#FF0000>b</color>c", 3, 16, red},
        {"a<color=#FF0000>b</color>c", 3, 25, white},
        {"<color=red>unclosed", 8, 11, red},
        {"<color=#00FF0080>x", 1, 17, {0, 255, 0, 128}},
        {"<color=RED>x</color><color=#ff000080>y", 2, 11, red},
        {"<color=#GG0000>x", 16, 15, white}, // bad digits
        {"<color=#FF00>x", 14, 13, white},   // wrong length
        {"</color>x", 9, 8, white},          // nothing to close
        {"<colour=red>x", 13, 12, white},    // unknown tag
        {"<color=red x", 11, 11, white},     // never closed by ">"
        {"<size=0>x", 9, 8, white},          // no such size
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(generator.Generate(test.text, settings));
        EXPECT_EQ(QuadCount(), test.quads) << test.text;
        // Every source character has its info, tags included.
        EXPECT_EQ(generator.Characters().size(), Engine::DecodeUtf8(test.text).size()) << test.text;
        const auto& probe = generator.Characters()[static_cast<std::size_t>(test.probe)];
        ASSERT_GE(probe.vertexIndex, 0) << test.text;
        EXPECT_EQ(generator.Vertices()[static_cast<std::size_t>(probe.vertexIndex)].color, test.probeColor)
            << test.text;
    }
    // Tag characters take no room.
    ASSERT_TRUE(generator.Generate("a<color=red>b", settings));
    EXPECT_EQ(generator.Characters()[1].vertexIndex, -1);
    EXPECT_FLOAT_EQ(generator.Characters()[1].advance, 0);
    // Without rich text a tag is text.
    settings.richText = false;
    ASSERT_TRUE(generator.Generate("a<color=red>b", settings));
    EXPECT_EQ(QuadCount(), 13);

    // A size tag draws its glyphs at that size, and the line grows to hold them; unclosed it lasts to the end.
    settings.richText = true;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(generator.Generate("H<size=40>H</size>H<size=10>H", settings));
    const auto height = [&](int index) {
        const auto first =
            static_cast<std::size_t>(generator.Characters()[static_cast<std::size_t>(index)].vertexIndex);
        return generator.Vertices()[first].position.y - generator.Vertices()[first + 3].position.y;
    };
    EXPECT_NEAR(height(10) / height(0), 2.0F, 0.15F);
    EXPECT_NEAR(height(28) / height(0), 0.5F, 0.15F);
    EXPECT_FLOAT_EQ(height(18), height(0));
    EXPECT_NEAR(generator.Lines().front().height, static_cast<float>(font->Metrics(40).lineHeight), 0.01F);
}

TEST_F(Generator, InvalidUtf8DrawsReplacementsAndNeverReadsPastTheEnd) {
    const std::string text = "a\xC3\x80\xE2\x82\xF0\x9F\x98\x80z\xC0\xAF\x80";
    ASSERT_TRUE(generator.Generate(text, settings));
    const auto chars = Engine::DecodeUtf8(text);
    ASSERT_EQ(generator.Characters().size(), chars.size());
    int replacements = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].code != Engine::REPLACEMENT_CHARACTER) continue;
        ++replacements;
        // The font has no U+FFFD, so each draws the missing-glyph box.
        EXPECT_GE(generator.Characters()[i].vertexIndex, 0);
        EXPECT_GT(generator.Characters()[i].advance, 0);
    }
    EXPECT_EQ(replacements, 4);

    // Every prefix of every mangled text lays out; the sanitizer build watches each read.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    settings.richText = true;
    for (int round = 0; round < 200; ++round) {
        std::string noise;
        for (int i = 0; i < 24; ++i)
            noise.push_back(static_cast<char>(round % 3 == 0 ? "<color=#>/size"[byte(random) % 14] : byte(random)));
        for (std::size_t length = 0; length <= noise.size(); length += 5) {
            const std::string_view prefix(noise.data(), length);
            ASSERT_TRUE(generator.Generate(prefix, settings));
            EXPECT_EQ(generator.Characters().size(), Engine::DecodeUtf8(prefix).size());
        }
    }
}

TEST_F(Generator, AGlyphTheFontLacksDrawsTheBoxOrTheFallbacksGlyph) {
    ASSERT_FALSE(font->HasGlyph(U'日'));
    ASSERT_TRUE(generator.Generate("A日B", settings));
    const auto& missing = generator.Characters()[1];
    EXPECT_GE(missing.vertexIndex, 0);
    EXPECT_GT(missing.advance, 0);
    EXPECT_EQ(QuadCount(), 3);

    // Comfortaa lacks the Cyrillic Ҋ that PT Sans has: with the fallback set, that glyph comes from PT Sans.
    const auto fallback = Engine::Font::Load(Testing::PT_SANS_FILE);
    ASSERT_TRUE(fallback);
    ASSERT_FALSE(font->HasGlyph(U'Ҋ'));
    ASSERT_TRUE(fallback->HasGlyph(U'Ҋ'));
    ASSERT_TRUE(generator.Generate("AҊB", settings));
    const float withBox = generator.Characters()[1].advance;
    font->SetFallback(fallback);
    ASSERT_TRUE(generator.Generate("AҊB", settings));
    const char32_t run[] = {U'Ҋ'};
    const Engine::GlyphRequest borrowed{fallback.get(), fallback->Shape(run, 20).at(0).glyph, 20};
    ASSERT_NE(font->Atlas().Find(borrowed), nullptr); // in the text's own atlas, so one texture draws it all
    EXPECT_NE(generator.Characters()[1].advance, withBox);
    EXPECT_FLOAT_EQ(generator.Characters()[1].advance, static_cast<float>(fallback->Shape(run, 20).at(0).advance) / 64);
}

TEST_F(Generator, TruncatesLinesBelowTheBoxUnlessAllowedToOverflow) {
    const auto lineHeight = static_cast<float>(font->Metrics(settings.fontSize).lineHeight);
    settings.extents.y = lineHeight * 2.5F;
    ASSERT_TRUE(generator.Generate("1\n2\n3\n4", settings));
    EXPECT_EQ(generator.LineCount(), 2);
    EXPECT_EQ(QuadCount(), 2);
    EXPECT_EQ(generator.Characters()[4].line, -1);
    EXPECT_EQ(generator.Characters()[4].vertexIndex, -1);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(generator.Generate("1\n2\n3\n4", settings));
    EXPECT_EQ(generator.LineCount(), 4);
    EXPECT_EQ(QuadCount(), 4);
}

TEST_F(Generator, DrawsAtTheScreensPixelSizeAndPlacesInUnits) {
    settings.pivot = {0, 1};
    settings.anchor = TextAnchor::UpperLeft;
    ASSERT_TRUE(generator.Generate("Ж", settings));
    const auto& atlas = font->Atlas();
    const auto quad = [&] {
        const auto& v = generator.Vertices();
        return std::pair{glm::vec2(v[2].position - v[0].position),
                         (v[2].uv - v[0].uv) * glm::vec2(atlas.Width(), atlas.Height())};
    };
    const auto [unitsAtOne, texelsAtOne] = quad();
    settings.scaleFactor = 3;
    ASSERT_TRUE(generator.Generate("Ж", settings));
    const auto [unitsAtThree, texelsAtThree] = quad();
    // Three times the texels, about the same size in units: sharp on a screen three times as dense.
    EXPECT_NEAR(std::abs(texelsAtThree.x) / std::abs(texelsAtOne.x), 3, 0.3F);
    EXPECT_NEAR(std::abs(unitsAtThree.x), std::abs(unitsAtOne.x), 1);
    EXPECT_NEAR(std::abs(unitsAtThree.x) * 3, std::abs(texelsAtThree.x), 0.01F);
    EXPECT_EQ(generator.FontSizeUsed(), 20);
}

TEST_F(Generator, AnUnchangedTextIsAnsweredFromTheCache) {
    ASSERT_TRUE(generator.Generate("Привет", settings));
    ASSERT_TRUE(generator.Generate("Привет", settings));
    EXPECT_EQ(generator.GenerationCount(), 1U);
    const auto vertices = generator.Vertices();
    settings.color = {10, 20, 30, 255};
    ASSERT_TRUE(generator.Generate("Привет", settings));
    EXPECT_EQ(generator.GenerationCount(), 2U);
    EXPECT_EQ(generator.Vertices().front().color, settings.color);
    EXPECT_EQ(generator.Vertices().front().position, vertices.front().position);
    ASSERT_TRUE(generator.Generate("Привет!", settings));
    EXPECT_EQ(generator.GenerationCount(), 3U);
    generator.Invalidate();
    ASSERT_TRUE(generator.Generate("Привет!", settings));
    EXPECT_EQ(generator.GenerationCount(), 4U);

    // No font, no text: empty results, and the caret's quad is gone too.
    settings.font = nullptr;
    EXPECT_FALSE(generator.Generate("Привет!", settings));
    EXPECT_TRUE(generator.Vertices().empty());
    // An empty text still has its caret and one line.
    settings.font = font;
    ASSERT_TRUE(generator.Generate("", settings));
    EXPECT_EQ(generator.Vertices().size(), 4U);
    EXPECT_EQ(generator.LineCount(), 1);
}

} // namespace
