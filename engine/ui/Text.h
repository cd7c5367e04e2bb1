#pragma once

#include "engine/core/Event.h"
#include "engine/text/Font.h"
#include "engine/text/TextGenerationSettings.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/layout/LayoutSource.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine::UI {

// A text drawn in its rectangle with the glyphs of its font's atlas. It is laid out by the text generator in the
// rectangle's size, at the canvas's scale: glyphs are rasterised at the pixels they cover on screen (font size
// times the root canvas's scale factor), so that the text stays sharp on every screen. The mesh is rebuilt only
// when the text, a setting, the rectangle or the canvas scale changed, or the font's atlas was rebuilt, which
// moves every glyph. Rich text reads the `<color>` and `<size>` tags. Without a font it draws nothing.
//
// For layout it reports its preferred size: the widest line unwrapped, and the height when wrapped at its width.
class Text : public Graphic, public LayoutSource {
public:
    static constexpr int DEFAULT_FONT_SIZE = 14;

    Text() = default;
    Text(const Text& other);
    Text& operator=(const Text&) = delete;
    ~Text() override;

    [[nodiscard]] const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    [[nodiscard]] const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    // In canvas units.
    [[nodiscard]] int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    // Drawn with the font's variant for the style, or the font itself when it has none.
    [[nodiscard]] Engine::FontStyle FontStyle() const { return fontStyle_; }
    void SetFontStyle(Engine::FontStyle style);
    [[nodiscard]] TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    [[nodiscard]] bool AlignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool byGeometry);
    [[nodiscard]] HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    [[nodiscard]] VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // Distance between baselines as a multiple of the font's line height.
    [[nodiscard]] float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    [[nodiscard]] bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool rich);
    // Best fit takes the largest size in [min, max] at which the text fits the rectangle.
    [[nodiscard]] bool ResizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool bestFit);
    [[nodiscard]] int ResizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int size);
    [[nodiscard]] int ResizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int size);
    // A text cut by the rectangle's height ends its last line with "…" in place of what did not fit, cut after a
    // word when that loses less than half of what fits. Plain text only: a rich text with tags is cut as it is.
    [[nodiscard]] bool Ellipsis() const { return ellipsis_; }
    void SetEllipsis(bool ellipsis);
    // What the last rebuild drew: the text, or the part of it that fit with "…".
    [[nodiscard]] const std::string& ShownText() const { return shown_.empty() ? text_ : shown_; }

    // Screen pixels per canvas unit: the root canvas's scale factor, 1 outside a canvas.
    [[nodiscard]] float PixelsPerUnit() const;
    // The settings it generates with for a box of that size.
    [[nodiscard]] TextGenerationSettings GenerationSettings(glm::vec2 extents) const;
    // Its layout as of the last rebuild: characters, lines, the size best fit chose.
    [[nodiscard]] const TextGenerator& CachedGenerator() const { return generator_; }

    // The font's atlas texture; white without a font.
    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    [[nodiscard]] float MinWidth() const override { return 0; }
    [[nodiscard]] float PreferredWidth() const override;
    [[nodiscard]] float MinHeight() const override { return 0; }
    [[nodiscard]] float PreferredHeight() const override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasScaleChanged() override;

protected:
    void OnPopulateMesh(VertexHelper& vertices) override;

private:
    // The face drawn: the font's variant for the style, or the font.
    [[nodiscard]] std::shared_ptr<Font> Face() const;
    // The text, settings or scale changed: a new mesh, and new preferred sizes.
    void SetTextDirty();
    void OnAtlasRebuilt(const Font& font);
    // How far to move the glyphs, in local units, to put them on the screen's pixels: on overlays, as placed at the
    // rebuild (a text moved later by part of a pixel is redrawn at its next rebuild).
    [[nodiscard]] glm::vec3 PixelSnap(const TextGenerationSettings& settings) const;
    // Generates the text, cut with "…" when it asks for that and does not fit.
    bool GenerateShown(const TextGenerationSettings& settings);

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = DEFAULT_FONT_SIZE;
    Engine::FontStyle fontStyle_ = Engine::FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool alignByGeometry_ = false;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool richText_ = true;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    bool ellipsis_ = false;

    // Runtime state; a copy starts afresh.
    TextGenerator generator_;
    // The cut text of the last rebuild, empty when the whole text was drawn.
    std::string shown_;
    Connection atlasRebuilt_;
    mutable float preferredWidth_ = -1;
    mutable float preferredHeight_ = -1;
    mutable float preferredHeightFor_ = 0;
};

} // namespace Engine::UI
