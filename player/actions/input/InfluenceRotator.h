#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "player/actions/input/CameraFreeze.h"

#include <glm/mat4x4.hpp>
#include <memory>

namespace BookPlayer {

class Node;
namespace Actions {
class InfluenceAction;
}

// The spin of an influence: on the touched node's object from the action's start until it halts. The node follows
// the finger round its own axis while pressed, then spins on by its velocity, which friction slows within limits;
// every frame its angle drives the action's tweens.
class InfluenceRotator : public Engine::Behaviour,
                         public Engine::PointerDownHandler,
                         public Engine::PointerUpHandler,
                         public Engine::BeginDragHandler,
                         public Engine::DragHandler,
                         public Engine::EndDragHandler {
public:
    // No angle seen yet in this press.
    static constexpr float NO_ANGLE = -999.0f;

    Engine::Handle<Node> node;
    std::weak_ptr<Actions::InfluenceAction> action;
    float friction = 0.0f;
    // Radians a frame; a positive velocity turns the node's z angle up.
    float angularVelocity = 0.0f;
    float sleepVelocity = 0.0f;
    float maxVelocity = 0.0f;
    float minVelocity = 0.0f;
    float minForStop = 0.0f;
    // From press to release.
    bool dragging = false;
    // From a drag's end until the spin it started has stopped.
    bool dragged = false;
    // Degrees.
    float startAngle = 0.0f;
    float previousAngle = NO_ANGLE;
    // The node's world-to-local matrix when the drag began.
    glm::mat4 worldMatrix{1.0f};
    // Held from a press on the node until the release.
    CameraFreeze cameraMoveFrozen;

    void Start() override;
    void Update() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    [[nodiscard]] bool ScenePaused() const;
    // Where the pointer meets the node's plane, as an angle in the node's own space at the drag's start; degrees.
    [[nodiscard]] float HitAngle(const Engine::PointerEventData& data) const;
    void Spin(Node& turned);
};

} // namespace BookPlayer
