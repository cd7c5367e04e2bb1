#pragma once

#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "player/ScreenOrientationManager.h"
#include "player/components/BaseComponent.h"

#include <functional>
#include <glm/vec3.hpp>

namespace Engine {
class Camera;
}

namespace BookPlayer {
class Scene;
}

namespace BookPlayer::Misc {
class PhysicsRaycaster2D;
}

namespace BookPlayer::Components {

// The camera that draws one scene: projection, zoom with a portrait correction, background, the layer, depth and
// culling of its scene kind, the scene's forced orientation, and the slide of popup scenes with their clip
// rectangle. It carries the scene's pointer raycaster.
class CameraComponent : public BaseComponent {
public:
    using ScreenOrientation = ScreenOrientationManager::ScreenOrientation;

    // Orthographic half-heights in scene units at zoom 1.
    static constexpr float POPUP_ZOOM = 17.5f;
    static constexpr float HUD_POPUP_ZOOM = 15.8f;
    static constexpr float DEFAULT_ZOOM = 14.5f;
    // Where a popup's camera waits below the scene before it slides in, in scene units.
    static constexpr float POPUP_START_Y = -40.0f;
    static constexpr float HUD_POPUP_START_Y = -36.3f;
    static constexpr float POPUP_SLIDE_SECONDS = 0.5f;
    static constexpr float ZOOM_SECONDS = 0.5f;
    // A windowed popup is a 4:3 window this part of the screen's height tall.
    static constexpr float POPUP_WINDOW_HEIGHT = 0.82857144f;
    // The HUD popup's camera follows the popup's, slowed down by this.
    static constexpr float HUD_POPUP_FOLLOW = 1.107f;
    static constexpr std::string_view ZOOM_TAG = "zoom-animate";
    static constexpr std::string_view POPUP_CLIP_RECT = "_PopupClipRect";

    Engine::Handle<Engine::Camera> renderCamera;
    ScreenOrientation screenOrientation = ScreenOrientation::Unknown;
    ScreenOrientation defaultScreenOrientation = ScreenOrientation::Unknown;
    Engine::Handle<Misc::PhysicsRaycaster2D> raycaster;
    float initialZoom = 1.0f;
    Engine::Color backgroundColor{0, 0, 0, 1};
    bool isTouchDown = false;
    bool isOrthographic = true;
    glm::vec3 initialCameraPosition{0.0f};
    bool positionUpdateRequired = false;

    void Initialize(const DataTree::MapPtr& data) override;
    void Reset() override;

    [[nodiscard]] float Zoom() const { return zoom_; }
    void SetZoom(float value);
    void UpdateZoom(bool animated);
    // The popup's slide in and out. The completion comes at once without a camera, and never for a HUD popup scene,
    // whose camera stays put.
    // A perspective camera of a 3D book has no camera of its own: the book's camera follows its node instead.
    void UpdatePosition();
    void OpenPopup(std::function<void()> onComplete);
    void HidePopup(std::function<void()> onComplete);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void MakeCamera();
    void OnOrientationChange(ScreenOrientation orientation);
    void UpdatePopupClipRect();
    [[nodiscard]] const Scene* OwnScene() const;
    [[nodiscard]] bool Fullscreen() const;

    float zoom_ = -1.0f;
    Engine::Connection orientationChanges_;
};

} // namespace BookPlayer::Components
