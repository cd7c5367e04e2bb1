/*
 * Turns a string and its settings into glyph quads for the canvas, and measures it for layout. A
 * setter that sees a new value marks what is out of date: the text's size and mesh through
 * SetTextDirty, the vertices alone when glyphs only shift, and the material too when another face
 * brings another texture. A rebuild then runs OnPopulateMesh, which gathers the settings, has
 * GenerateShown lay the text out and cut it if need be, and copies the quads, moved by PixelSnap.
 * Layout reads PreferredWidth and PreferredHeight, which keep their results until SetTextDirty
 * clears them.
 */
#include "engine/ui/Text.h"

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontTextures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/layout/Layout.h"

#include <algorithm>
#include <glm/common.hpp>
#include <utility>

namespace Engine::UI {
namespace {

// Generated quads come upper left, upper right, lower right, lower left; the vertex helper's quads run lower
// left, upper left, upper right, lower right.
constexpr int QUAD_ORDER[4] = {3, 0, 1, 2};

} // namespace

// A setting left out of this list silently falls back to its default in every copy, so a new one
// must be added here too.
Text::Text(const Text& other)
    : Graphic(other), LayoutSource(other), text_(other.text_), font_(other.font_), fontSize_(other.fontSize_),
      fontStyle_(other.fontStyle_), alignment_(other.alignment_), alignByGeometry_(other.alignByGeometry_),
      horizontalOverflow_(other.horizontalOverflow_), verticalOverflow_(other.verticalOverflow_),
      lineSpacing_(other.lineSpacing_), richText_(other.richText_), bestFit_(other.bestFit_),
      bestFitMin_(other.bestFitMin_), bestFitMax_(other.bestFitMax_), ellipsis_(other.ellipsis_) {
}

Text::~Text() = default;

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    SetTextDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == font_) return;
    font_ = std::move(font);
    SetTextDirty();
    SetMaterialDirty();
}

void Text::SetFontSize(int size) {
    // A negative size counts as 0, and is clamped before the comparison so that setting -5 on a
    // text of size 0 changes nothing.
    size = std::max(size, 0);
    if (size == fontSize_) return;
    fontSize_ = size;
    SetTextDirty();
}

void Text::SetFontStyle(Engine::FontStyle style) {
    if (style == fontStyle_) return;
    fontStyle_ = style;
    SetTextDirty();
    SetMaterialDirty();
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment moves the glyphs within the box but leaves the preferred sizes as they are, so
    // layout need not run again.
    SetVerticesDirty();
}

void Text::SetAlignByGeometry(bool byGeometry) {
    if (byGeometry == alignByGeometry_) return;
    alignByGeometry_ = byGeometry;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontalOverflow_) return;
    horizontalOverflow_ = mode;
    SetTextDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == verticalOverflow_) return;
    verticalOverflow_ = mode;
    SetTextDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    SetTextDirty();
}

void Text::SetSupportRichText(bool rich) {
    if (rich == richText_) return;
    richText_ = rich;
    SetTextDirty();
}

void Text::SetEllipsis(bool ellipsis) {
    if (ellipsis == ellipsis_) return;
    ellipsis_ = ellipsis;
    SetTextDirty();
}

void Text::SetResizeTextForBestFit(bool bestFit) {
    if (bestFit == bestFit_) return;
    bestFit_ = bestFit;
    SetTextDirty();
}

void Text::SetResizeTextMinSize(int size) {
    if (size == bestFitMin_) return;
    bestFitMin_ = size;
    // The limits matter only under best fit; turning that on marks the text dirty itself and picks
    // up whatever was set meanwhile.
    if (bestFit_) SetTextDirty();
}

void Text::SetResizeTextMaxSize(int size) {
    if (size == bestFitMax_) return;
    bestFitMax_ = size;
    if (bestFit_) SetTextDirty();
}

float Text::PixelsPerUnit() const {
    Canvas* canvas = GetCanvas();
    return canvas ? canvas->RootCanvas().ScaleFactor() : 1.0F;
}

std::shared_ptr<Font> Text::Face() const {
    if (!font_ || fontStyle_ == Engine::FontStyle::Normal) return font_;
    auto variant = font_->Variant(fontStyle_);
    return variant ? variant : font_;
}

TextGenerationSettings Text::GenerationSettings(glm::vec2 extents) const {
    TextGenerationSettings settings;
    settings.font = Face();
    settings.fontSize = fontSize_;
    const Color32 color = Color32::From(Color());
    settings.color = {color.r, color.g, color.b, color.a};
    settings.lineSpacing = lineSpacing_;
    settings.richText = richText_;
    settings.anchor = alignment_;
    settings.alignByGeometry = alignByGeometry_;
    settings.horizontalOverflow = horizontalOverflow_;
    settings.verticalOverflow = verticalOverflow_;
    settings.bestFit = bestFit_;
    settings.bestFitMinSize = bestFitMin_;
    settings.bestFitMaxSize = bestFitMax_;
    settings.extents = extents;
    settings.pivot = Rect().Pivot();
    settings.scaleFactor = PixelsPerUnit();
    return settings;
}

std::shared_ptr<Texture> Text::MainTexture() const {
    if (const auto face = Face()) {
        if (const auto& texture = FontTextures::Current().Of(face)) return texture;
    }
    return CanvasUpdater::Current().WhiteTexture();
}

float Text::PreferredWidth() const {
    // A negative width means not yet measured. Wrapping is switched off for the measurement, so
    // the zero extents do not break the line.
    if (preferredWidth_ < 0) {
        TextGenerationSettings settings = GenerationSettings({0, 0});
        settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        preferredWidth_ = TextGenerator::PreferredWidth(text_, settings);
    }
    return preferredWidth_;
}

float Text::PreferredHeight() const {
    const float width = Rect().GetRect().width;
    // The height depends on where lines wrap, so it is kept together with the width it was
    // measured at: a height measured at 200 is measured again once the rectangle is 150 wide.
    if (preferredHeight_ < 0 || preferredHeightFor_ != width) {
        const TextGenerationSettings settings = GenerationSettings({width, 0});
        preferredHeight_ = TextGenerator::PreferredHeight(text_, settings);
        preferredHeightFor_ = width;
    }
    return preferredHeight_;
}

void Text::SetTextDirty() {
    preferredWidth_ = -1;
    preferredHeight_ = -1;
    SetVerticesDirty();
    // A disabled text skips this, because OnEnable marks the layout anyway.
    if (IsActiveAndEnabled()) Layout::MarkForRebuild(Rect());
}

void Text::OnEnable() {
    Graphic::OnEnable();
    Layout::MarkForRebuild(Rect());
    atlasRebuilt_ = Connection(FontAtlas::Rebuilt(), Engine::Bind(this, &Text::OnAtlasRebuilt));
}

void Text::OnDisable() {
    atlasRebuilt_.Disconnect();
    Graphic::OnDisable();
    if (CanvasUpdater::Exists()) Layout::MarkForRebuild(Rect());
}

void Text::OnTransformParentChanged() {
    Graphic::OnTransformParentChanged();
    // Another canvas may draw it at another scale.
    if (IsActiveAndEnabled()) SetTextDirty();
}

void Text::OnCanvasScaleChanged() {
    SetTextDirty();
}

void Text::OnAtlasRebuilt(const Font& font) {
    const auto face = Face();
    // The event reports any font's atlas. The comparison is with the face drawn, which for a
    // styled text may be the variant and not the font that was set.
    if (face.get() != &font) return;
    // Every glyph moved, and the atlas may have grown into a texture of another size.
    generator_.Invalidate();
    // SetTextDirty is not used here: the characters and their sizes are the same, so the preferred
    // sizes still hold and layout is left alone.
    SetVerticesDirty();
    SetMaterialDirty();
}

// Returns zero where world units are not screen pixels. Otherwise it rounds the box's upper-left
// corner in world space and turns the difference back into local units: a corner at (100.3, 50.6)
// needs (-0.3, 0.4), which at a scale of 2 is (-0.15, 0.2).
glm::vec3 Text::PixelSnap(const TextGenerationSettings& settings) const {
    Canvas* canvas = GetCanvas();
    if (canvas == nullptr || canvas->EffectiveMode() != CanvasMode::ScreenSpaceOverlay) return glm::vec3(0);
    // The generator puts glyphs on whole pixels from the box's upper-left corner; on an overlay, world units are
    // screen pixels, so moving that corner onto a pixel's edge puts every glyph texel on one pixel.
    const glm::vec2 corner{-settings.pivot.x * settings.extents.x, (1 - settings.pivot.y) * settings.extents.y};
    const glm::vec3 world = GetTransform().TransformPoint(glm::vec3(corner, 0));
    const glm::vec3 scale = GetTransform().LossyScale();
    // A transform flattened to zero scale has no local offset to give, and the division below
    // would fail.
    if (scale.x == 0 || scale.y == 0) return glm::vec3(0);
    const glm::vec2 offset = glm::round(glm::vec2(world)) - glm::vec2(world);
    return {offset.x / scale.x, offset.y / scale.y, 0};
}

namespace {

constexpr std::string_view ELLIPSIS = "…";

// A negative line marks a character that found no place in the layout, so one such character means
// the text did not fit.
bool Cut(const TextGenerator& generator) {
    return std::ranges::any_of(generator.Characters(), [](const CharacterInfo& each) { return each.line < 0; });
}

// The start of the text up to `end` bytes, without the spaces before the cut, and "…".
std::string CutAt(std::string_view text, std::size_t end) {
    // Without this trim a cut after "one two " would show a gap before the ellipsis.
    std::string_view kept = text.substr(0, end);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\n' || kept.back() == '\t'))
        kept.remove_suffix(1);
    return std::string(kept) + std::string(ELLIPSIS);
}

} // namespace

// Leaves the layout to be drawn in generator_, where OnPopulateMesh reads it, so each path that
// returns true must end with the generator holding the final text. An empty shown_ means the whole
// text is drawn.
bool Text::GenerateShown(const TextGenerationSettings& settings) {
    shown_.clear();
    if (!generator_.Generate(text_, settings)) return false;
    // With rich text on, a single '<' anywhere counts as a tag, since a cut by bytes could split
    // one.
    const bool plain = !richText_ || text_.find('<') == std::string::npos;
    if (!ellipsis_ || !plain || settings.verticalOverflow != VerticalWrapMode::Truncate || !Cut(generator_))
        return true;
    // Where characters start, in bytes: keeping k characters keeps the bytes before the k-th start.
    std::vector<std::size_t> starts;
    // Entries at or beyond the end of the text stand for no character of it and would spoil the
    // count.
    for (const CharacterInfo& each : generator_.Characters())
        if (each.byte < text_.size()) starts.push_back(each.byte);
    // With starts at 0, 1 and 3 in a text of 4 bytes, keeping 2 characters keeps 3 bytes, and
    // keeping 3 keeps all 4. Cutting at a start never splits a character of several bytes.
    const auto endOf = [&](std::size_t kept) { return kept < starts.size() ? starts[kept] : text_.size(); };
    // The most characters that fit with "…": the whole text does not.
    std::size_t low = 0;
    std::size_t high = starts.empty() ? 0 : starts.size() - 1;
    // Binary search for the largest count that fits, on the premise that if some count fits,
    // smaller ones do too.
    while (low < high) {
        // Rounded up so that the range shrinks each time: with low 3 and high 4 the middle is 4,
        // while rounding down would give 3 and, if that fits, loop forever.
        const std::size_t middle = (low + high + 1) / 2;
        if (generator_.Generate(CutAt(text_, endOf(middle)), settings) && !Cut(generator_)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const std::size_t end = endOf(low);
    // After a word, when that loses less than half of what fits.
    std::size_t cut = end;
    if (end > 1) {
        // In "Hello wonderful" the space is at byte 5. If 9 bytes fit, 5 is more than 9 / 2 = 4
        // and the result is "Hello…"; if 10 fit, 5 is not more than 5 and it is "Hello wond…".
        const std::size_t space = text_.find_last_of(' ', end - 1);
        if (space != std::string::npos && space > end / 2) cut = space;
    }
    shown_ = CutAt(text_, cut);
    // The search leaves the generator with the last attempt, which may be one that did not fit, so
    // the chosen text is generated once more.
    return generator_.Generate(shown_, settings);
}

void Text::OnPopulateMesh(VertexHelper& vertices) {
    const TextGenerationSettings settings = GenerationSettings(Rect().GetRect().Size());
    if (!GenerateShown(settings)) return;
    const glm::vec3 snap = PixelSnap(settings);
    const auto& generated = generator_.Vertices();
    // The last quad is the caret's, of no area.
    const std::size_t quads = generated.size() / 4 - 1;
    // Twelve generated vertices make three quads, of which the first two are drawn.
    for (std::size_t quad = 0; quad < quads; ++quad) {
        UiVertex corners[4];
        for (int corner = 0; corner < 4; ++corner) {
            // The helper's first corner, lower left, is the generator's fourth: for quad 1 that is
            // vertex 4 + 3 = 7.
            const TextVertex& from = generated[(quad * 4) + static_cast<std::size_t>(QUAD_ORDER[corner])];
            // The generator's colours are the graphic's, or a tag's with the graphic's alpha.
            corners[corner] =
                UiVertex{from.position + snap, {from.color.r, from.color.g, from.color.b, from.color.a}, from.uv};
        }
        vertices.AddQuad(corners);
    }
    // The glyphs this text asked for are in the texture before it draws.
    static_cast<void>(FontTextures::Current().Of(settings.font));
}

} // namespace Engine::UI
