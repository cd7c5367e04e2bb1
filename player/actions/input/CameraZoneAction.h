#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace Engine {
class Camera;
struct PointerEventData;
} // namespace Engine

namespace BookPlayer::Actions {

// Lets the reader pan the scene's camera by dragging on its target tap zone, kept inside the zone's bounds: the
// view's edge stops at the zone's edge. One finger pans at a time.
class CameraZoneAction : public BaseAction {
public:
    bool isActive = false;
    bool dragging = false;
    // The pointer listeners are on the zone.
    bool eventAssigned = false;
    std::int32_t pointerId = -1;
    // World position of the camera at the press.
    glm::vec3 cameraPressPosition{0.0f};

    void Start() override;
    void StopPlaying() override;

private:
    [[nodiscard]] Engine::Camera* SceneCamera() const;
    void OnPointerDown(Engine::PointerEventData& data);
    void OnPointerUp(Engine::PointerEventData& data);
    void OnDrag(Engine::PointerEventData& data);
    void OnEndDrag(Engine::PointerEventData& data);
};

} // namespace BookPlayer::Actions
