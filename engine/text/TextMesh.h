#pragma once

#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextGenerationSettings.h"
#include "engine/text/TextGenerator.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Font;
class Material;
class Mesh;

// A text laid out in a box in the object's local space and drawn as a mesh of its own, for text that stands in
// the world rather than on a canvas. Lengths (font size, box) are in text units, `UnitSize` world units each;
// glyphs are rasterised at `Resolution` pixels per text unit, which should be what one unit covers on screen, so
// that the text is sharp when the camera comes close. The mesh is one sub-mesh of glyph quads, clockwise as
// front faces are, in the box's plane facing -z, origin at the box's pivot; it is drawn with a copy of the
// material (by default the UI shader: the atlas in the vertex colour, blended, both faces) carrying the font's
// atlas texture.
//
// The mesh is rebuilt when the first camera of a frame asks for it after a change, and at once when the font's
// atlas was rebuilt, since that moves every glyph. Without a font, or with an empty text, it draws nothing.
class TextMesh : public MeshRenderer {
public:
    TextMesh();
    TextMesh(const TextMesh& other);
    TextMesh& operator=(const TextMesh&) = delete;
    ~TextMesh() override;

    [[nodiscard]] const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    [[nodiscard]] const std::shared_ptr<Font>& GetFont() const { return settings_.font; }
    void SetFont(std::shared_ptr<Font> font);
    [[nodiscard]] int FontSize() const { return settings_.fontSize; }
    void SetFontSize(int size);
    [[nodiscard]] Color32 GetColor() const { return color_; }
    void SetColor(Color32 color);
    [[nodiscard]] TextAnchor Alignment() const { return settings_.anchor; }
    void SetAlignment(TextAnchor anchor);
    [[nodiscard]] float LineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float spacing);
    [[nodiscard]] HorizontalWrapMode HorizontalOverflow() const { return settings_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    [[nodiscard]] VerticalWrapMode VerticalOverflow() const { return settings_.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // In text units; a side of 0 does not bound the text.
    [[nodiscard]] glm::vec2 BoxSize() const { return settings_.extents; }
    void SetBoxSize(glm::vec2 size);
    // The box's point at the origin: (0, 0) lower left, (0.5, 0.5) the centre.
    [[nodiscard]] glm::vec2 Pivot() const { return settings_.pivot; }
    void SetPivot(glm::vec2 pivot);
    // World units per text unit.
    [[nodiscard]] float UnitSize() const { return unitSize_; }
    void SetUnitSize(float size);
    // Pixels per text unit at which glyphs are rasterised; at least a small positive value.
    [[nodiscard]] float Resolution() const { return settings_.scaleFactor; }
    void SetResolution(float pixelsPerUnit);

    // The layout of the last build, in text units: characters, lines, the size best fit chose.
    [[nodiscard]] const TextGenerator& Generator() const { return generator_; }
    // The extent of the glyphs drawn, in local (world-scaled) units; empty without glyphs.
    [[nodiscard]] TextBounds GlyphBounds() const;
    // Builds now when something changed, so that the mesh, bounds and generator are current.
    void Refresh();

    void Collect(const CameraView& view, std::vector<DrawItem>& items) override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void RendererEnabled() override;
    void RendererDisabled() override;

private:
    void SetDirty() { dirty_ = true; }
    void Rebuild();
    void RefreshMaterial();
    void OnAtlasRebuilt(const Font& font);

    std::string text_;
    TextGenerationSettings settings_;
    Color32 color_{255, 255, 255, 255};
    float unitSize_ = 1;

    // Runtime state; a copy starts afresh.
    TextGenerator generator_;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color32> colors_;
    std::vector<std::uint32_t> indices_;
    Connection atlasRebuilt_;
    bool dirty_ = true;
};

} // namespace Engine
