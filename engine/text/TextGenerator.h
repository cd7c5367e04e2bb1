#pragma once

#include "engine/text/TextGenerationSettings.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A corner of a glyph quad, in the box's local units with y up.
struct TextVertex {
    glm::vec3 position{0};
    glm::vec2 uv{0};
    glm::u8vec4 color{255};
};

// One character of the source text, tags and spaces included, in source order.
struct CharacterInfo {
    // The pen before the character, at the top of its line, in local units.
    glm::vec2 cursor{0};
    float advance = 0;
    // Its line, or -1 when it was truncated away.
    int line = -1;
    // The first of its four vertices, or -1 when it draws nothing (a space, a tag, a line break).
    int vertexIndex = -1;
    // Where its encoding starts in the source text.
    std::uint32_t byte = 0;
};

struct LineInfo {
    int startCharIndex = 0;
    // The line's share of the text's height: its line height, times the line spacing after the first line.
    float height = 0;
    // The top of the line, in local units.
    float topY = 0;
};

struct TextBounds {
    glm::vec2 min{0};
    glm::vec2 max{0};
};

// Lays out a text in a box and makes its glyph quads. Each glyph that draws is four vertices, upper left, upper
// right, lower right, lower left (clockwise, as front faces are), with texture coordinates into the font's atlas.
// The list always ends with one more quad of zero area at the caret after the text, so it is never empty; drawing
// it draws nothing. Shaping applies the font's kerning and ligatures; lines break where Unicode allows.
//
// Generating again with the same text and settings is free, unless the atlas was rebuilt since, which moved the
// texture coordinates, or the font's fallback changed. Main thread only.
class TextGenerator {
public:
    // False, with empty results, without a font or with a font size below 1.
    bool Generate(std::string_view text, const TextGenerationSettings& settings);
    // The next Generate works even when nothing changed.
    void Invalidate() { valid_ = false; }

    [[nodiscard]] const std::vector<TextVertex>& Vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<CharacterInfo>& Characters() const { return characters_; }
    [[nodiscard]] const std::vector<LineInfo>& Lines() const { return lines_; }
    [[nodiscard]] int LineCount() const { return static_cast<int>(lines_.size()); }
    // The font size used, which best fit chooses.
    [[nodiscard]] int FontSizeUsed() const { return fontSizeUsed_; }
    // Of the vertices, when the settings ask for it.
    [[nodiscard]] const TextBounds& Bounds() const { return bounds_; }
    // How many times Generate did the work rather than answer from its cache.
    [[nodiscard]] std::uint64_t GenerationCount() const { return generationCount_; }

    // The width of the widest line without wrapping, and the height when wrapped at the box's width, at the
    // settings' font size, in local units. They leave the generated results alone.
    [[nodiscard]] static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    [[nodiscard]] static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    void Clear();

    std::vector<TextVertex> vertices_;
    std::vector<CharacterInfo> characters_;
    std::vector<LineInfo> lines_;
    TextBounds bounds_;
    int fontSizeUsed_ = 0;
    std::uint64_t generationCount_ = 0;

    bool valid_ = false;
    std::string cachedText_;
    TextGenerationSettings cachedSettings_;
    std::uint64_t cachedAtlasGeneration_ = 0;
    std::uint32_t cachedFontRevision_ = 0;
};

} // namespace Engine
