#pragma once

#include "engine/input/PointerHandlers.h"
#include "player/components/MeshComponent.h"

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace BookPlayer::Components {

class ScrollButtonComponent;

// A window onto a long picture (Scroll), the track of a scroll thumb (ScrollPanel) or a plain mesh
// (ScrollButton). A window's mesh is heightScale windows tall; its shader shows only the window's rectangle and
// moves the picture by "_Scroll", so scrolling changes one shader value and never the mesh. Sizes are in the
// node's local units.
class ScrollComponent : public MeshComponent,
                        public Engine::BeginDragHandler,
                        public Engine::DragHandler,
                        public Engine::EndDragHandler {
public:
    enum class Type { Scroll = 0, ScrollPanel = 1, ScrollButton = 2 };

    static constexpr std::string_view DEFAULT_SHADER = "ScrollText";
    static constexpr std::string_view SCROLL = "_Scroll";
    static constexpr std::string_view SCROLL_CLIP_RECT = "_ScrollTextClipRect";
    static constexpr float COLLIDER_DEPTH = 0.01f;

    Type type = Type::Scroll;
    // The thumb that linked itself to this window last.
    Engine::Handle<ScrollButtonComponent> scrollButton;
    float width = 0.0f;
    float height = 0.0f;
    // 0 shows the top of the picture, 1 its bottom; leaves 0..1 while dragged.
    float progress = 0.0f;
    float heightScale = 1.0f;
    // The range of "_Scroll"; both 0 until a window's reset.
    float minValue = 0.0f;
    float maxValue = 0.0f;
    bool scrolling = false;
    glm::vec3 pressPosition{0.0f};
    float pressProgress = 0.0f;
    float prevProgress = 0.0f;
    float speed = 0.0f;

    void Initialize(const DataTree::MapPtr& data) override;
    using MeshComponent::Initialize;
    void Reset() override;
    // Past either end the picture moves by half the excess; the linked thumb follows.
    void SetProgress(float value);
    // Shows the thumb's container exactly when the window has a range.
    void UpdateScrollVisibility();

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    void Update() override;

protected:
    [[nodiscard]] std::string GetShaderName(const DataTree::Map& data) const override;
    void CreateMesh(const DataTree::MapPtr& data) override;

private:
    void SetOnMaterials(std::string_view name, const glm::vec4& value);
    // A screen pixel in the space of the node's parent; none without a camera to see it with.
    [[nodiscard]] std::optional<glm::vec3> PointerInParent(glm::vec2 pixel) const;
};

} // namespace BookPlayer::Components
