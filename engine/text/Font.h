#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class FontAtlas;

// Vertical metrics at one pixel size, in whole pixels. The descender is the depth below the baseline (positive);
// the line height is the distance from one baseline to the next at a line spacing of 1.
struct FontMetrics {
    int ascender = 0;
    int descender = 0;
    int lineHeight = 0;
};

// The faces of a family that a text may ask for.
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A glyph of a face as shaped: its index in the face and where it goes relative to its character's pen position,
// in 1/64 pixel.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    std::int32_t advance = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

// A glyph's coverage, one byte a pixel, top row first, with its placement relative to the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> pixels;
};

// A scalable face loaded from a font file, shared by every text that uses it, with the glyph atlas of the texts
// drawn in it. Main thread only. Sizes are in pixels and clamped to 1..MAX_PIXEL_SIZE.
class Font {
public:
    static constexpr int MAX_PIXEL_SIZE = 512;

    // The font in the file, or none with one error line when the file is missing, too large or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // The family name from the file, e.g. "Comfortaa".
    [[nodiscard]] const std::string& Name() const { return name_; }
    // Unique within the process, unlike an address that a later font may reuse.
    [[nodiscard]] std::uint32_t Id() const { return id_; }
    [[nodiscard]] FontMetrics Metrics(int pixelSize) const;
    // True when the face maps the character to a glyph of its own, not to its missing-glyph box.
    [[nodiscard]] bool HasGlyph(char32_t code) const;

    // Characters this font lacks are taken from the fallback when it has them; otherwise they draw this font's
    // missing-glyph box. One level only: the fallback's own fallback is not consulted. A font cannot be its own.
    void SetFallback(std::shared_ptr<Font> fallback);
    [[nodiscard]] const std::shared_ptr<Font>& Fallback() const { return fallback_; }
    // Moves when the fallback changes, which changes how texts in this font are laid out.
    [[nodiscard]] std::uint32_t Revision() const { return revision_; }

    // The faces drawn for the other styles of this font's family, each a font of its own with its own atlas.
    // Refused (false) for this font itself and for a font that has variants of its own, so that variants never
    // hold each other alive. A null face removes the variant.
    bool SetVariant(FontStyle style, std::shared_ptr<Font> face);
    // The face set for a style; for bold italic else the bold or the italic one; none for the normal style or
    // when there is no such face, and then this font draws the style.
    [[nodiscard]] std::shared_ptr<Font> Variant(FontStyle style) const;
    [[nodiscard]] bool HasVariants() const;

    // The atlas of glyphs drawn with this font, fallback glyphs included; it lives as long as the font.
    [[nodiscard]] FontAtlas& Atlas() { return *atlas_; }
    [[nodiscard]] const FontAtlas& Atlas() const { return *atlas_; }

    // Shapes a run of characters at a pixel size; each glyph's cluster is the position of its first character in
    // the run. Characters of one cluster after its first get no glyph.
    [[nodiscard]] std::vector<ShapedGlyph> Shape(std::span<const char32_t> run, int pixelSize) const;
    // Draws a glyph at a pixel size. A missing-glyph box that the face leaves empty is drawn as a hollow box, so
    // that a character nobody has is still seen.
    [[nodiscard]] GlyphBitmap Rasterise(std::uint32_t glyph, int pixelSize) const;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);

    std::unique_ptr<Face> face_;
    std::string name_;
    std::uint32_t id_;
    std::shared_ptr<Font> fallback_;
    // Indexed by FontStyle; the normal slot stays empty.
    std::array<std::shared_ptr<Font>, 4> variants_;
    std::uint32_t revision_ = 0;
    std::unique_ptr<FontAtlas> atlas_;
};

} // namespace Engine
