/*
 * Lays out a string and turns it into textured quads, four vertices per drawn glyph. Generate()
 * parses the markup, settles the font size, lets LayoutBuilder place everything in pixels with y
 * down, and only then converts to the box's local units with y up. Glyphs are requested from the
 * atlas before any are looked up, and a rebuild is announced once the result is complete. The
 * result is kept and reused while text, settings, font revision and atlas generation stay the
 * same. PreferredWidth() and PreferredHeight() run the same layout without touching the atlas.
 */
#include "engine/text/TextGenerator.h"

#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/RichText.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <linebreak.h>
#include <mutex>
#include <span>

namespace Engine {

namespace {

constexpr float SUBPIXELS = 64; // shaping positions are in 26.6 fixed point
// Rounding slack when comparing a measured length with the box, in pixels.
constexpr float FIT_SLACK = 0.01F;

bool IsLineEnd(char32_t code) {
    return code == U'\n' || code == U'\r' || code == 0x0B || code == 0x0C || code == 0x85 || code == 0x2028 ||
           code == 0x2029;
}

// Spaces at the end of a line hang past the box: they neither wrap nor count towards its width.
bool IsSpace(char32_t code) {
    return code == U' ' || code == U'\t' || code == 0x3000 || IsLineEnd(code);
}

// What the shaper is given for a character: controls are drawn as spaces.
char32_t ShapingCode(char32_t code) {
    return code < 0x20 || code == 0x7F ? U' ' : code;
}

// A character as laid out, in pixels; x is the pen from the start of its line.
struct Placed {
    float x = 0;
    float advance = 0;
    // Stays -1 for a character whose line was truncated; such characters request no glyphs and
    // draw nothing.
    int line = -1;
    const Font* font = nullptr;
    int pixelSize = 0;
    // Start of this character's range in Layout::glyphs, meaningful only when glyphCount is above
    // 0.
    std::uint32_t firstGlyph = 0;
    std::uint32_t glyphCount = 0;
};

// A glyph of a character, offset from the character's pen on the baseline, in pixels, y up.
struct LaidGlyph {
    std::uint32_t glyph = 0;
    float offsetX = 0;
    float offsetY = 0;
};

// A line in pixels with y down from the top of the text. [start, end) are character indices.
struct LaidLine {
    int start = 0;
    int end = 0;
    float width = 0;
    float top = 0;
    // Height the line takes up, with the extra line spacing included.
    float slot = 0;
    float baseline = 0;
};

struct Layout {
    std::vector<Placed> chars;
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines; // only those kept
    // Widest kept line, without its trailing spaces.
    float width = 0;
    float height = 0;
    // Set when a line had to end inside a word. Fits() then rejects the size, since a broken word
    // would otherwise pass as fitting the width.
    bool brokeWord = false;
};

// Runs shaped for one text, kept through its layouts: the sizes that a best fit tries often come to the same pixels,
// and shape alike.
class ShapeMemo {
public:
    // The key is face, pixel size and the exact codes. The returned reference stays valid for as
    // long as the memo lives, also when later runs are added.
    const std::vector<ShapedGlyph>& Shape(const Font& font, std::span<const char32_t> codes, int pixelSize) {
        for (const Entry& entry : entries_) {
            if (entry.font == &font && entry.pixelSize == pixelSize && std::ranges::equal(entry.codes, codes))
                return entry.glyphs;
        }
        // A deque keeps the runs already handed out where they are.
        return entries_
            .emplace_back(Entry{&font, pixelSize, {codes.begin(), codes.end()}, font.Shape(codes, pixelSize)})
            .glyphs;
    }

private:
    struct Entry {
        const Font* font;
        int pixelSize;
        std::vector<char32_t> codes;
        std::vector<ShapedGlyph> glyphs;
    };
    std::deque<Entry> entries_;
};

// The sizes of one layout attempt.
struct LayoutSize {
    int fontSize = 0;      // units
    float tagScale = 1;    // how size tags follow a best-fit size
    float scaleFactor = 1; // pixels per unit
    float boxWidth = 0;    // pixels, 0 for unbounded
    float boxHeight = 0;   // pixels, 0 for unbounded
    bool wrap = false;
    bool truncate = false;
};

class LayoutBuilder {
public:
    LayoutBuilder(const std::vector<StyledChar>& chars, const TextGenerationSettings& settings, LayoutSize size,
                  ShapeMemo& shapes)
        : chars_(chars), settings_(settings), size_(size), shapes_(shapes) {}

    // Each step reads what the earlier ones wrote, so the order is fixed. The layout is moved out
    // at the end, so a builder serves for one Build() only.
    Layout Build() {
        layout_.chars.resize(chars_.size());
        ResolveFonts();
        Shape();
        BreakLines();
        PlaceLines();
        return std::move(layout_);
    }

private:
    const Font& Primary() const { return *settings_.font; }

    // A size tag replaces the font size rather than multiplying it. 14 units at 1.5 pixels per
    // unit give 21 pixels; the lower clamp keeps tiny texts at 1 pixel.
    int PixelSize(const StyledChar& styled) const {
        const float units =
            styled.size > 0 ? static_cast<float>(styled.size) * size_.tagScale : static_cast<float>(size_.fontSize);
        return std::clamp(static_cast<int>(std::lround(units * size_.scaleFactor)), 1, Font::MAX_PIXEL_SIZE);
    }

    // Step 1: the face and pixel size of every character; a character the font lacks comes from the fallback.
    void ResolveFonts() {
        const Font* fallback = settings_.font->Fallback().get();
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            Placed& placed = layout_.chars[i];
            placed.pixelSize = PixelSize(chars_[i]);
            const char32_t code = ShapingCode(chars_[i].code);
            placed.font = &Primary();
            // The fallback is used only if it really has the glyph; a character that neither face
            // has stays with the primary one.
            if (fallback && !Primary().HasGlyph(code) && fallback->HasGlyph(code)) placed.font = fallback;
        }
    }

    // Step 2: advances and glyphs, by runs of one face and size between line ends.
    void Shape() {
        std::vector<std::size_t> run;
        std::vector<char32_t> codes;
        // `run` holds character indices and `codes` what the shaper gets for them; both grow and
        // empty together, so a position in one is valid in the other.
        const auto flush = [&] {
            if (!run.empty()) ShapeRun(run, codes);
            run.clear();
            codes.clear();
        };
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            // Tags are passed over without ending the run, so text on both sides of a colour tag
            // is shaped together. A size tag splits the run only if the pixel size differs.
            if (chars_[i].tag) continue;
            if (IsLineEnd(chars_[i].code)) {
                flush();
                continue;
            }
            const Placed& placed = layout_.chars[i];
            if (!run.empty()) {
                const Placed& last = layout_.chars[run.back()];
                if (last.font != placed.font || last.pixelSize != placed.pixelSize) flush();
            }
            run.push_back(i);
            codes.push_back(ShapingCode(chars_[i].code));
        }
        flush();
    }

    void ShapeRun(const std::vector<std::size_t>& run, const std::vector<char32_t>& codes) {
        const Placed& first = layout_.chars[run.front()];
        const std::vector<ShapedGlyph>& shaped = shapes_.Shape(*first.font, codes, first.pixelSize);
        for (const ShapedGlyph& glyph : shaped) {
            // The cluster is a position in the run, which leads back to the source character. A
            // character that no glyph names, such as a later letter of a ligature, keeps advance 0
            // and no glyphs.
            if (glyph.cluster >= run.size()) continue;
            Placed& owner = layout_.chars[run[glyph.cluster]];
            // Only a first index and a count are kept, so the glyphs of one character have to
            // follow one another in the shaper's output.
            if (owner.glyphCount == 0) owner.firstGlyph = static_cast<std::uint32_t>(layout_.glyphs.size());
            ++owner.glyphCount;
            // The advance gathered so far is part of the offset: if a character's first glyph
            // advances 640 / 64 = 10 pixels, its second starts 10 pixels from the pen.
            layout_.glyphs.push_back({glyph.glyph, owner.advance + static_cast<float>(glyph.offsetX) / SUBPIXELS,
                                      static_cast<float>(glyph.offsetY) / SUBPIXELS});
            owner.advance += static_cast<float>(glyph.advance) / SUBPIXELS;
        }
    }

    // Step 3: lines, at the mandatory breaks and, when wrapping, at the last opportunity before the box's edge.
    void BreakLines() {
        // The line breaker sees the text without its tags, so a tag inside a word offers no place
        // to break. textIndex leads from its positions back to character indices.
        std::vector<utf32_t> text;
        std::vector<std::size_t> textIndex;
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            if (chars_[i].tag) continue;
            text.push_back(chars_[i].code);
            textIndex.push_back(i);
        }
        std::vector<char> breaks(text.size(), LINEBREAK_NOBREAK);
        if (!text.empty()) {
            static std::once_flag initialised;
            // The library's tables need setting up once per process, and call_once holds also when
            // several threads generate text.
            std::call_once(initialised, init_linebreak);
            set_linebreaks_utf32(text.data(), text.size(), nullptr, breaks.data());
        }
        std::vector<char> breakAfter(chars_.size(), LINEBREAK_NOBREAK);
        for (std::size_t k = 0; k < text.size(); ++k)
            breakAfter[textIndex[k]] = breaks[k];
        const std::size_t lastText = textIndex.empty() ? 0 : textIndex.back();

        const bool wrap = size_.wrap && size_.boxWidth > 0;
        int lineStart = 0;
        // Index of the latest character on this line after which a break is allowed, or -1 if
        // there is none.
        int lastBreak = -1;
        float pen = 0;
        bool lineHasInk = false;
        const auto endLine = [&](int end) {
            lines_.push_back({lineStart, end});
            lineStart = end;
            lastBreak = -1;
        };
        const int count = static_cast<int>(chars_.size());
        for (int i = 0; i < count; ++i) {
            Placed& placed = layout_.chars[static_cast<std::size_t>(i)];
            const char32_t code = chars_[static_cast<std::size_t>(i)].code;
            if (chars_[static_cast<std::size_t>(i)].tag) {
                // A tag takes no width but gets the pen position, so it can start a line and is
                // shifted along with the text around it.
                placed.x = pen;
                continue;
            }
            // In a box 50 wide with characters of 10, "aaa bbb" overflows at the second b (50 +
            // 10). The line ends after the space, the first b moves from 40 to 0, and the pen goes
            // from 50 to 10. The loop checks again because the moved part plus this character may
            // still be too wide. Requiring ink on the line lets a single character wider than the
            // box stay, and so ends the loop.
            while (wrap && !IsSpace(code) && lineHasInk && pen + placed.advance > size_.boxWidth + FIT_SLACK) {
                const bool atWord = lastBreak >= lineStart && lastBreak < i;
                const int next = atWord ? lastBreak + 1 : i;
                layout_.brokeWord = layout_.brokeWord || !atWord;
                const float shift = next < i ? layout_.chars[static_cast<std::size_t>(next)].x : pen;
                endLine(next);
                lineHasInk = false;
                // The characters after the break already have positions on the old line; they are
                // moved to the start of the new one, and whether it has ink is found afresh from
                // them.
                for (int j = next; j < i; ++j) {
                    layout_.chars[static_cast<std::size_t>(j)].x -= shift;
                    const auto& moved = chars_[static_cast<std::size_t>(j)];
                    lineHasInk = lineHasInk || (!moved.tag && !IsSpace(moved.code));
                }
                pen -= shift;
            }
            placed.x = pen;
            pen += placed.advance;
            lineHasInk = lineHasInk || !IsSpace(code);
            const char kind = breakAfter[static_cast<std::size_t>(i)];
            // The breaker may report a mandatory break at the last character just because the text
            // ends there. It counts only if that character is a line end, so "a" makes one line
            // and "a\n" two, the second empty.
            if (kind == LINEBREAK_MUSTBREAK && (static_cast<std::size_t>(i) < lastText || IsLineEnd(code))) {
                endLine(i + 1);
                pen = 0;
                lineHasInk = false;
            } else if (kind == LINEBREAK_ALLOWBREAK) {
                lastBreak = i;
            }
        }
        // Closes the last line. It also runs for an empty text, which therefore has one empty line
        // and the height of one.
        endLine(count);
    }

    // Step 4: line heights, baselines and widths; truncation drops the lines below the box.
    void PlaceLines() {
        float top = 0;
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            LaidLine line = lines_[index];
            int pixelSize = 0;
            for (int i = line.start; i < line.end; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // The largest size on the line sets its height, with spaces and line ends taken
                // into account.
                if (!chars_[k].tag) pixelSize = std::max(pixelSize, layout_.chars[k].pixelSize);
                // Only visible characters extend the width, so trailing spaces do not shift
                // centred or right-aligned lines.
                if (!chars_[k].tag && !IsSpace(chars_[k].code))
                    line.width = std::max(line.width, layout_.chars[k].x + layout_.chars[k].advance);
            }
            if (pixelSize == 0) {
                // An empty line is as high as the text it stands in.
                const bool inside = line.start < static_cast<int>(chars_.size());
                // Past the last character the size in force at the end of the text applies; for an
                // empty text the default StyledChar has size 0 and so yields the base font size.
                pixelSize = inside ? layout_.chars[static_cast<std::size_t>(line.start)].pixelSize
                                   : PixelSize(chars_.empty() ? StyledChar{} : chars_.back());
            }
            // Metrics come from the primary face even for fallback characters, so a fallback glyph
            // does not change the line's height.
            const FontMetrics metrics = Primary().Metrics(pixelSize);
            const auto lineHeight = static_cast<float>(metrics.lineHeight);
            // With a line height of 20, spacing 1.5 and an ascender of 15, the first baseline is
            // at 15 and the second at 20 + 30 - 20 + 15 = 45, which is 30 further down.
            line.slot = index == 0 ? lineHeight : lineHeight * settings_.lineSpacing;
            line.top = top;
            // Extra spacing goes above the line, so that the first line's top stays at the text's top.
            line.baseline = std::round(top + line.slot - lineHeight + static_cast<float>(metrics.ascender));
            // Leaving before the characters get a line number is what marks them as dropped. With
            // lines of 20 in a box of 50, two fit and the third would reach 60. The first line can
            // be dropped too.
            if (size_.truncate && size_.boxHeight > 0 && top + line.slot > size_.boxHeight + FIT_SLACK) break;
            top += line.slot;
            for (int i = line.start; i < line.end; ++i)
                layout_.chars[static_cast<std::size_t>(i)].line = static_cast<int>(layout_.lines.size());
            layout_.lines.push_back(line);
            layout_.width = std::max(layout_.width, line.width);
        }
        layout_.height = top;
    }

    const std::vector<StyledChar>& chars_;
    const TextGenerationSettings& settings_;
    LayoutSize size_;
    ShapeMemo& shapes_;
    Layout layout_;
    std::vector<LaidLine> lines_;
};

LayoutSize SizeFor(const TextGenerationSettings& settings, int fontSize, bool wrap, bool truncate) {
    LayoutSize size;
    size.fontSize = fontSize;
    // Size tags grow and shrink with the best-fit size: with a font size of 20 and a trial of 30
    // the factor is 1.5, so "<size=10>" counts as 15 units.
    size.tagScale = static_cast<float>(fontSize) / static_cast<float>(std::max(settings.fontSize, 1));
    size.scaleFactor = settings.scaleFactor > 0 ? settings.scaleFactor : 1;
    // Negative extents become 0, which the layout and Fits() take as unbounded.
    size.boxWidth = std::max(settings.extents.x, 0.0F) * size.scaleFactor;
    size.boxHeight = std::max(settings.extents.y, 0.0F) * size.scaleFactor;
    size.wrap = wrap;
    size.truncate = truncate;
    return size;
}

bool Fits(const Layout& layout, const LayoutSize& size) {
    const bool fitsWidth = size.boxWidth <= 0 || layout.width <= size.boxWidth + FIT_SLACK;
    const bool fitsHeight = size.boxHeight <= 0 || layout.height <= size.boxHeight + FIT_SLACK;
    return fitsWidth && fitsHeight && !layout.brokeWord;
}

// The largest size in the range at which the whole text fits, else the smallest.
int BestFitSize(const std::vector<StyledChar>& chars, const TextGenerationSettings& settings, ShapeMemo& shapes) {
    // A minimum above the maximum leaves one size to try: 40 and 10 give low = high = 10.
    int low = std::max(1, std::min(settings.bestFitMinSize, settings.bestFitMaxSize));
    int high = std::max(low, settings.bestFitMaxSize);
    int best = low;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    while (low <= high) {
        // Binary search, which relies on smaller sizes fitting whenever a larger one does. For 10
        // to 40 it tries 25 first, then 33 if that fits or 17 if not, and needs at most five
        // layouts.
        const int middle = low + (high - low) / 2;
        // Truncation is off for the trials, since dropping lines would make every height appear to
        // fit.
        const LayoutSize size = SizeFor(settings, middle, wrap, false);
        if (Fits(LayoutBuilder(chars, settings, size, shapes).Build(), size)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

// The part of the free width that goes to the left of a line; VerticalShare() gives the same for
// the space above the text.
float HorizontalShare(TextAnchor anchor) {
    switch (anchor) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5F;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return 1;
    default:
        return 0;
    }
}

float VerticalShare(TextAnchor anchor) {
    switch (anchor) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5F;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return 1;
    default:
        return 0;
    }
}

// The horizontal extent of a line's drawn pixels, from its start; unchanged when nothing on it draws.
void InkExtent(const Layout& layout, const LaidLine& line, const FontAtlas& atlas, float& left, float& width) {
    float low = 0;
    float high = 0;
    bool inked = false;
    for (int i = line.start; i < line.end; ++i) {
        const Placed& placed = layout.chars[static_cast<std::size_t>(i)];
        for (std::uint32_t g = 0; g < placed.glyphCount; ++g) {
            const LaidGlyph& glyph = layout.glyphs[placed.firstGlyph + g];
            const AtlasGlyph* place = atlas.Find({placed.font, glyph.glyph, placed.pixelSize});
            if (!place || place->size.x <= 0) continue;
            // Rounded in the same way as the quads in Generate(), so that the extent follows the
            // pixels drawn. The glyph must already be in the atlas to be counted.
            const float x = std::round(placed.x + glyph.offsetX) + static_cast<float>(place->left);
            low = inked ? std::min(low, x) : x;
            high =
                inked ? std::max(high, x + static_cast<float>(place->size.x)) : x + static_cast<float>(place->size.x);
            inked = true;
        }
    }
    if (!inked) return;
    left = low;
    width = high - low;
}

// Every glyph that shows goes into the atlas before any texture coordinate is read, since a rebuild moves them.
void RequestGlyphs(const Layout& layout, FontAtlas& atlas) {
    std::vector<GlyphRequest> requests;
    requests.reserve(layout.glyphs.size());
    for (const Placed& placed : layout.chars) {
        if (placed.line < 0) continue;
        for (std::uint32_t g = 0; g < placed.glyphCount; ++g)
            requests.push_back({placed.font, layout.glyphs[placed.firstGlyph + g].glyph, placed.pixelSize});
    }
    // A glyph that found no room has no entry; Generate() then skips its quad, while its advance
    // still takes up space.
    atlas.Request(requests);
}

TextBounds BoundsOf(std::span<const TextVertex> vertices) {
    if (vertices.empty()) return {};
    // Starts from the first vertex rather than from zero, which would pull the local origin into
    // the bounds.
    TextBounds bounds{glm::vec2(vertices.front().position), glm::vec2(vertices.front().position)};
    for (const TextVertex& vertex : vertices) {
        bounds.min = glm::min(bounds.min, glm::vec2(vertex.position));
        bounds.max = glm::max(bounds.max, glm::vec2(vertex.position));
    }
    return bounds;
}

} // namespace

// Empties the results only; valid_ and the cached inputs are left to Generate().
void TextGenerator::Clear() {
    vertices_.clear();
    characters_.clear();
    lines_.clear();
    bounds_ = {};
    fontSizeUsed_ = 0;
}

bool TextGenerator::Generate(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font || settings.fontSize < 1) {
        Clear();
        valid_ = false;
        return false;
    }
    FontAtlas& atlas = settings.font->Atlas();
    // The generation is compared because a rebuild, perhaps caused by another text, makes the
    // stored texture coordinates stale even if nothing changed here.
    if (valid_ && cachedAtlasGeneration_ == atlas.Generation() && cachedFontRevision_ == settings.font->Revision() &&
        text == cachedText_ && settings == cachedSettings_)
        return true;
    ++generationCount_;
    Clear();

    const std::vector<StyledChar> chars = RichText::Parse(text, settings.richText, settings.color);
    ShapeMemo shapes;
    fontSizeUsed_ = settings.bestFit ? BestFitSize(chars, settings, shapes) : settings.fontSize;
    const LayoutSize size = SizeFor(settings, fontSizeUsed_, settings.horizontalOverflow == HorizontalWrapMode::Wrap,
                                    settings.verticalOverflow == VerticalWrapMode::Truncate);
    const Layout layout = LayoutBuilder(chars, settings, size, shapes).Build();

    RequestGlyphs(layout, atlas);

    // From pixels, y down from the text's top, to local units, y up.
    const float scale = size.scaleFactor;
    const glm::vec2 boxSize = glm::max(settings.extents, glm::vec2(0));
    // Extents of 200 by 100 with a pivot of (0.5, 0.5) put the top left at (-100, 50).
    const glm::vec2 boxTopLeft{-settings.pivot.x * boxSize.x, (1 - settings.pivot.y) * boxSize.y};
    // The offset goes negative when the text is higher than the box: 140 in 100, anchored in the
    // middle, gives -20 and spills equally above and below. An unbounded side counts as 0, so the
    // text is then placed around the pivot.
    const float offsetY = std::round(VerticalShare(settings.anchor) * (size.boxHeight - layout.height));
    const auto toLocal = [&](float x, float y) {
        return glm::vec2{boxTopLeft.x + x / scale, boxTopLeft.y - y / scale};
    };
    std::vector<float> lineOffsets;
    for (const LaidLine& line : layout.lines) {
        float left = 0;
        float width = line.width;
        if (settings.alignByGeometry) InkExtent(layout, line, atlas, left, width);
        // Subtracting `left` puts the ink, not the pen, at the aligned place: ink 60 wide starting
        // at 2, centred in 100, gives 20 - 2 = 18, and the ink begins at 20.
        lineOffsets.push_back(std::round(HorizontalShare(settings.anchor) * (size.boxWidth - width) - left));
        lines_.push_back({line.start, line.slot / scale, toLocal(0, offsetY + line.top).y});
    }

    characters_.resize(chars.size());
    // The starting value serves texts that show no character; otherwise each shown character moves
    // it on.
    glm::vec2 caret = toLocal(lineOffsets.empty() ? 0 : lineOffsets.front(), offsetY);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Placed& placed = layout.chars[i];
        CharacterInfo& info = characters_[i];
        info.byte = chars[i].byte;
        info.line = placed.line;
        // Characters on dropped lines keep their entry, so that characters_ can be indexed by
        // source character.
        if (placed.line < 0) continue;
        const LaidLine& line = layout.lines[static_cast<std::size_t>(placed.line)];
        const float penX = lineOffsets[static_cast<std::size_t>(placed.line)] + placed.x;
        info.cursor = toLocal(penX, offsetY + line.top);
        info.advance = placed.advance / scale;
        caret = toLocal(penX + placed.advance, offsetY + line.baseline);
        if (IsLineEnd(chars[i].code))
            caret = toLocal(lineOffsets[static_cast<std::size_t>(placed.line)], offsetY + line.baseline);
        for (std::uint32_t g = 0; g < placed.glyphCount; ++g) {
            const LaidGlyph& glyph = layout.glyphs[placed.firstGlyph + g];
            const AtlasGlyph* place = atlas.Find({placed.font, glyph.glyph, placed.pixelSize});
            if (!place || place->size.x <= 0) continue;
            // Whole pixels keep every glyph's texels on the screen's pixels when the box is.
            const float left = std::round(penX + glyph.offsetX) + static_cast<float>(place->left);
            // y points down here, so both the shaper's upward offset and the glyph's height above
            // the baseline are subtracted.
            const float top = std::round(offsetY + line.baseline - glyph.offsetY) - static_cast<float>(place->top);
            const glm::vec2 upperLeft = toLocal(left, top);
            const glm::vec2 lowerRight =
                toLocal(left + static_cast<float>(place->size.x), top + static_cast<float>(place->size.y));
            // Points at the character's first quad; further glyphs of the same character add their
            // quads right after it.
            if (info.vertexIndex < 0) info.vertexIndex = static_cast<int>(vertices_.size());
            const glm::u8vec4 color = chars[i].color;
            // Corners run clockwise from the upper left. The upper ones take uvMax.y because the
            // atlas stores its bottom row first.
            vertices_.push_back({{upperLeft.x, upperLeft.y, 0}, {place->uvMin.x, place->uvMax.y}, color});
            vertices_.push_back({{lowerRight.x, upperLeft.y, 0}, {place->uvMax.x, place->uvMax.y}, color});
            vertices_.push_back({{lowerRight.x, lowerRight.y, 0}, {place->uvMax.x, place->uvMin.y}, color});
            vertices_.push_back({{upperLeft.x, lowerRight.y, 0}, {place->uvMin.x, place->uvMin.y}, color});
        }
    }
    // Four vertices at one point form a quad without area at the caret, so even a text without
    // visible glyphs has vertices. They also count towards the bounds below.
    for (int corner = 0; corner < 4; ++corner)
        vertices_.push_back({{caret.x, caret.y, 0}, {0, 0}, settings.color});

    if (settings.updateBounds) bounds_ = BoundsOf(vertices_);

    valid_ = true;
    cachedText_.assign(text);
    cachedSettings_ = settings;
    // Read after the glyph request, since that may itself rebuild the atlas; an earlier value
    // would make the next identical call generate again.
    cachedAtlasGeneration_ = atlas.Generation();
    cachedFontRevision_ = settings.font->Revision();
    // Comes last, so that a listener reacting to the announcement finds finished vertices and a
    // valid cache.
    atlas.AnnounceRebuild();
    return true;
}

// The width of the longest line when only line ends break the text, in local units. The box and
// best fit play no part.
float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font || settings.fontSize < 1) return 0;
    const auto chars = RichText::Parse(text, settings.richText, settings.color);
    const LayoutSize size = SizeFor(settings, settings.fontSize, false, false);
    ShapeMemo shapes;
    return LayoutBuilder(chars, settings, size, shapes).Build().width / size.scaleFactor;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font || settings.fontSize < 1) return 0;
    const auto chars = RichText::Parse(text, settings.richText, settings.color);
    const LayoutSize size =
        SizeFor(settings, settings.fontSize, settings.horizontalOverflow == HorizontalWrapMode::Wrap, false);
    ShapeMemo shapes;
    return LayoutBuilder(chars, settings, size, shapes).Build().height / size.scaleFactor;
}

} // namespace Engine
