#pragma once

#include "engine/core/Event.h"
#include "engine/input/PointerHandlers.h"
#include "engine/render/Color.h"
#include "engine/text/TextGenerator.h"
#include "player/components/MeshComponent.h"
#include "player/ui/ITextTrack.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Camera;
class Font;
} // namespace Engine

namespace BookPlayer::Components {

class CameraComponent;
class ScrollButtonComponent;

// A box of localised text on a page: glyphs laid out with one of the player's fonts over an optional nine-sliced
// background, one mesh with two sub-meshes (background, then glyphs) drawn with two materials of its own. It has
// a normal layout at the node and an expanded one elsewhere on the page, switched with a fade; a text longer than
// its area scrolls by dragging it or its thumb, with inertia and a rubber band, and its glyphs are clipped to the
// area with a soft fade at the edges beyond which there is more text.
//
// Units: layout values of the data are design pixels, y up from the node's origin (the expanded box's position is
// its top-left corner, y down); the mesh is in the node's local units, PIXEL design pixels a unit. Each glyph's
// vertices carry the number of its word (from 0, words being runs between white space) in the x of their second
// texture coordinates, so that read-along colours the words [_From, _To); the background's carry a number that
// no range reaches.
class UITextComponent : public MeshComponent,
                        public UI::ITextTrack,
                        public Engine::BeginDragHandler,
                        public Engine::DragHandler,
                        public Engine::EndDragHandler {
public:
    // Local units of one design pixel.
    static constexpr float PIXEL = 0.041f;
    // Padding in the data is in units of this many pixels.
    static constexpr float PADDING_UNIT = 14.0f;
    // The background reaches this far beyond the box on each side, pixels, and its corner cells are this big.
    static constexpr float BACKGROUND_MARGIN = 35.5f;
    static constexpr float BACKGROUND_CORNER = 68.5f;
    static constexpr int BACKGROUND_VERTICES = 36;
    // Glyphs are rasterised at this many pixels a design pixel, divided by the camera's zoom.
    static constexpr float RESOLUTION = 2.05f;
    // Font sizes of the data are kept within this, design pixels.
    static constexpr int MAX_FONT_SIZE = 200;
    static constexpr float LINE_SPACING = 1.2f;
    // Edge-fade strengths: soft where more text lies beyond an edge, hard where nothing does.
    static constexpr float SOFT_EDGE = 15.0f;
    static constexpr float HARD_EDGE = 1000.0f;
    static constexpr std::string_view FADE_TAG = "fade";
    static constexpr std::string_view TEXT_CLIP_RECT = "_TextClipRect";
    static constexpr std::string_view ANGLE = "_Angle";
    static constexpr std::string_view CLIP_FADE = "_ClipFade";
    // The node-data flag of a child that belongs to the expanded layout.
    static constexpr std::string_view EXPANDED_FLAG = "ui_text_expanded";

    // Scroll position as a part of the range: 0 the start of the text, 1 its end; leaves 0..1 while dragged.
    float progress = 0.0f;
    // False while a layout switch runs: no switch, drag or frame update is taken then.
    bool isActive = true;
    // Raised when a switch has changed the layout, just before the fade-in; the last when the fade-in ends.
    Engine::Event<> onCollapse;
    Engine::Event<> onExpand;
    Engine::Event<> onCompleteAnimation;
    // The thumbs of the normal and of the expanded layout; they link themselves at every scene start.
    Engine::Handle<ScrollButtonComponent> scrollButton;
    Engine::Handle<ScrollButtonComponent> expandedScrollButton;

    std::string text;
    std::shared_ptr<Engine::Font> font;
    // 0 upper left, 1 upper centre, 2 upper right.
    int textAnchor = 0;
    // Seconds of a whole layout switch, fade-out and fade-in.
    float expandSpeed = 0.0f;
    bool roundedCorners = false;
    // The size in use; -1 takes the layout's own.
    int customFontSize = -1;
    bool hasShadow = false;
    int fontSize = 0;
    int fontSizeMin = 0;
    int fontSizeMax = 50;
    int fontSizeStep = 2;
    bool hasBackground = false;
    Engine::Color32 backgroundColor{255, 255, 255, 255};
    // Normal layout in pixels: the box, its text area and the area's centre relative to the node.
    glm::vec2 size{0.0f};
    glm::vec2 extents{0.0f};
    glm::vec2 deltaPosition{0.0f};
    // Top, right, bottom, left.
    glm::vec4 padding{0.0f};
    // The mesh's vertices as built, before scrolling moved the glyphs.
    std::vector<glm::vec3> initialVertices;
    int expandFontSize = 0;
    int expandFontSizeMin = 0;
    int expandFontSizeMax = 50;
    int expandFontSizeStep = 2;
    bool hasExpandBackground = false;
    glm::vec4 expandPadding{0.0f};
    // The expanded box's top-left corner relative to the node, pixels, x right and y down.
    glm::vec2 expandPosition{0.0f};
    glm::vec2 expandSize{0.0f};
    glm::vec2 expandExtents{0.0f};
    glm::vec2 expandDeltaPosition{0.0f};
    glm::vec3 savedPosition{0.0f};
    glm::vec3 savedScale{0.0f};
    bool isExpanded = false;
    // The current layout's text area and the glyphs' bounds at the scroll position, local units.
    glm::vec4 clipRect{0.0f};
    glm::vec4 textRect{0.0f};
    // Edge fades, left, bottom, right, top; the current values follow the targets.
    glm::vec4 clipFadeTarget{HARD_EDGE};
    glm::vec4 clipFadeCurrent{HARD_EDGE};
    // The scroll range in local units: how far the text runs past the bottom of its area.
    float minValue = 0.0f;
    float maxValue = 10.0f;
    bool scrolling = false;
    glm::vec3 pressPosition{0.0f};
    float pressProgress = 0.0f;
    float prevProgress = 0.0f;
    float speed = 0.0f;

    void Initialize(const DataTree::MapPtr& data) override;
    using MeshComponent::Initialize;
    // At every start of the text's scene: collapsed, unscrolled, with a box collider that takes touches.
    void Reset() override;
    // Rebuilds when shown, so that the colours of the new opacity reach every vertex.
    void UpdateVisibility(bool visibleInTree, float opacity) override;
    // Builds the mesh of the current layout; the argument is not read.
    void CreateMesh(const DataTree::MapPtr& data) override;

    // One size step within the current layout's range; rebuilds only when the size changed.
    void IncreaseTextSize();
    void DecreaseTextSize();

    [[nodiscard]] std::shared_ptr<Engine::Font> GetFont() const override { return font; }
    void FontTextureChanged() override;

    [[nodiscard]] bool IsExpanded() const { return isExpanded; }
    // Starts a switch to the other layout; nothing when it names the current one or a switch runs.
    void SetIsExpanded(bool value);

    // Moves the text to a scroll position; unless forced, nothing while a switch runs or for a change of 0.001 or
    // less. Past either end the text moves by a third of the excess.
    void SetProgress(float value, bool force);
    // Places the glyphs this many local units above where they were built.
    void SetScrollPosition(float offset);
    void UpdateScrollVisibility();
    void UpdateClipping();
    void UpdateClippingFade();

    [[nodiscard]] Engine::TextGenerator& CachedTextGenerator();
    // The region code for a language code that has one ("pt" gives "pt_Pt"); any other text as it is.
    [[nodiscard]] static std::string AddUpperCase(std::string_view language);

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The box collider of the current layout.
    void CreateCollider() override;

private:
    struct Layout {
        glm::vec2 boxSize;
        glm::vec2 area;
        glm::vec2 centre;
        int fontSize;
        int fontSizeMin;
        int fontSizeMax;
        int fontSizeStep;
        bool background;
    };
    struct HeightBounds {
        float low;
        float high;
    };

    void ReadText(const DataTree::Map& data);
    void ReadLayouts(const DataTree::Map& data);
    [[nodiscard]] Layout CurrentLayout() const;
    [[nodiscard]] float ResolutionFactor(int size) const;
    void GenerateGlyphs(const Layout& layout, float k);
    [[nodiscard]] HeightBounds AddGlyphQuads(const Layout& layout, float k);
    void AddBackground(const Layout& layout);
    void WriteMesh(const Layout& layout);
    [[nodiscard]] glm::vec3 ExpandedOffset() const;
    void SizeCollider();
    void CreateMaterials();
    void BindGlyphTexture();
    void StepTextSize(int direction);
    void SwapLayout(bool expanded);
    void ShowLayoutChildren();
    [[nodiscard]] CameraComponent* SceneCamera() const;
    [[nodiscard]] Engine::Camera* RenderCamera() const;
    // A screen pixel in the space of the node's parent; none without a camera to see it with.
    [[nodiscard]] std::optional<glm::vec3> PointerInParent(glm::vec2 pixel) const;
    [[nodiscard]] float ViewAngle() const;
    void SetOnGlyphMaterials(std::string_view name, const glm::vec4& value, bool clonesToo);
    void SetOnGlyphMaterials(std::string_view name, float value, bool clonesToo);

    std::unique_ptr<Engine::TextGenerator> mTextCache;
    // Scratch of every build, kept so that a rebuild reuses their storage.
    std::vector<glm::vec3> positions_;
    std::vector<Engine::Color32> colors_;
    std::vector<glm::vec2> uv0_;
    std::vector<glm::vec2> uv1_;
    std::vector<std::uint32_t> glyphIndices_;
    std::vector<std::uint32_t> backgroundIndices_;
    std::vector<int> words_;
    bool tracked_ = false;
};

} // namespace BookPlayer::Components
