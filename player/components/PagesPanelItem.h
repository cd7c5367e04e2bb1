#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "player/input/IPhysicsRaycastable.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace Engine {
class Material;
class Mesh;
class MeshRenderer;
class Texture;
} // namespace Engine

namespace BookPlayer {

class Node;

namespace Components {
class PagesPanelComponent;
}

// One thumbnail of the pages panel: a quad with a material of its own showing the page's picture in the panel's
// frame, highlighted while its page is shown. A tap (short and still) switches to its page.
class PagesPanelItem : public Engine::Behaviour,
                       public IPhysicsRaycastable,
                       public Engine::PointerDownHandler,
                       public Engine::PointerUpHandler,
                       public Engine::PointerEnterHandler,
                       public Engine::PointerExitHandler,
                       public Engine::PointerClickHandler,
                       public Engine::BeginDragHandler {
public:
    static constexpr const char* SHADER = "BookPlayer/PagesPanelItem";
    static constexpr const char* BUTTON_TEXTURE = "_ButtonTex";
    static constexpr const char* ACTIVE = "_Active";
    // A tap that moved farther (screen pixels) or lasted longer (seconds) is no tap.
    static constexpr float TAP_DISTANCE = 10.0f;
    static constexpr double TAP_SECONDS = 0.25;

    Engine::Handle<Node> node;
    std::int32_t sceneId = 0;
    Engine::Handle<Components::PagesPanelComponent> panelComponent;

    // Builds the quad of that size around the object, its material, renderer and collider.
    void Initialize(float width, float height);
    void SetImageTexture(const std::shared_ptr<Engine::Texture>& texture);
    void SetButtonTexture(const std::shared_ptr<Engine::Texture>& texture);
    [[nodiscard]] bool Active() const { return active_; }
    void SetActive(bool value);
    void SetRenderSortingOrder(int order);
    [[nodiscard]] const std::shared_ptr<Engine::Material>& GetMaterial() const { return material_; }

    [[nodiscard]] Scene* GetScene() const override;
    // One above the panel's, so that a thumbnail is hit before the panel's drag area.
    [[nodiscard]] int GetSortingOrder() const override;

    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& /*data*/) override { SetActive(false); }
    void OnPointerEnter(Engine::PointerEventData& /*data*/) override { SetActive(false); }
    void OnPointerExit(Engine::PointerEventData& /*data*/) override { SetActive(false); }
    void OnBeginDrag(Engine::PointerEventData& /*data*/) override { SetActive(false); }
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    [[nodiscard]] bool ShowsCurrentScene() const;

    std::shared_ptr<Engine::Material> material_;
    std::shared_ptr<Engine::Mesh> mesh_;
    Engine::Handle<Engine::MeshRenderer> meshRenderer_;
    bool active_ = false;
    double pressTime_ = 0.0;
    glm::vec2 pressPosition_{0.0f};
};

} // namespace BookPlayer
