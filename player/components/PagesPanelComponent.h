#pragma once

#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "player/components/MeshComponent.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace BookPlayer {
class PagesPanelItem;
}

namespace BookPlayer::Components {

// A strip of page thumbnails, one per scene marked "has_thumbnail", in a row or a column. The thumbnail of the page
// shown is highlighted, a tap on one switches to its page, and a drag scrolls the strip with a rubber band at its
// ends and a glide after the release. The panel draws nothing itself: its box collider is the drag area, and a
// child object, the scroller, carries the thumbnails at its local position, the scroll offset (0 or negative).
class PagesPanelComponent : public MeshComponent,
                            public Engine::BeginDragHandler,
                            public Engine::DragHandler,
                            public Engine::EndDragHandler,
                            public Engine::PointerClickHandler {
public:
    // Screens narrower than this (width / height) pull an anchored panel toward the centre.
    static constexpr float WIDE_ASPECT = 1.7777778f;
    static constexpr float ANCHOR_SHIFT = 26.0f;
    // The share of the last movement a glide keeps per frame, and how fast the strip follows its target, per second.
    static constexpr float GLIDE_KEEP = 0.8f;
    static constexpr float FOLLOW_RATE = 8.0f;

    // The thumbnails are checked again in the next frame.
    bool updateRequired = false;

    // The layer a panel and its thumbnails draw on in a scene of that kind; none keeps the object's own.
    [[nodiscard]] static std::optional<int> LayerOf(const Scene& scene);

    void Initialize(const DataTree::MapPtr& data) override;
    using MeshComponent::Initialize;
    void Reset() override;

    [[nodiscard]] const std::vector<Engine::Handle<PagesPanelItem>>& Items() const { return items_; }
    [[nodiscard]] Engine::Object* Scroller() const { return scroller_.Get(); }
    [[nodiscard]] bool Horizontal() const { return horizontal_; }
    [[nodiscard]] glm::vec2 FirstCentre() const { return start_; }
    [[nodiscard]] glm::vec2 Step() const { return step_; }
    // The range of the scroll offset, as (xMin, yMin, xMax, yMax) of the negated position.
    [[nodiscard]] glm::vec4 ScrollArea() const { return scrollArea_; }

    // The node's render order: the panel has no renderer of its own, and its drag area lies under the buttons of
    // its scene, whose renderers get the manager's (far larger) orders. The manager's order goes to the thumbnails.
    [[nodiscard]] int RendererSortingOrder() const override;
    void SetRendererSortingOrder(int order) override;
    // The manager's order, given to the thumbnails at every reset of the orders; they draw and are hit by it, above
    // the meshes under the panel.
    [[nodiscard]] int ThumbnailSortingOrder() const { return thumbnailSortingOrder_; }

    void OnEnable() override;
    void Update() override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& /*data*/) override {}

protected:
    void CreateMesh(const DataTree::MapPtr& /*data*/) override {}
    void CreateRenderer(const DataTree::MapPtr& /*data*/) override {}

private:
    void MakeItem(int index, std::int32_t sceneId);
    void AddDragArea();
    void Refresh();
    void Scroll();
    // The pointer in the panel's local space, on the panel's plane; none without a camera or a crossing.
    [[nodiscard]] std::optional<glm::vec3> LocalPoint(glm::vec2 screen) const;
    [[nodiscard]] Engine::Camera* SceneCamera() const;
    void StopSwipes() const;

    int panelSortingOrder_ = 0;
    int thumbnailSortingOrder_ = 0;
    bool anchored_ = false;
    glm::vec2 size_{0.0f};
    glm::vec2 step_{0.0f};
    glm::vec2 start_{0.0f};
    bool horizontal_ = false;
    std::vector<Engine::Handle<PagesPanelItem>> items_;
    Engine::Handle<Engine::Object> scroller_;
    Engine::Handle<Scene> currentScene_;
    bool sceneSeen_ = false;
    glm::vec3 pressPosition_{0.0f};
    glm::vec3 startPosition_{0.0f};
    glm::vec3 scrollTargetPosition_{0.0f};
    glm::vec3 speed_{0.0f};
    glm::vec4 scrollArea_{0.0f};
    bool scrolling_ = false;
};

} // namespace BookPlayer::Components
