#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "player/actions/input/CameraFreeze.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>

namespace BookPlayer {

class Node;
namespace Actions {
class DragAction;
class DragPathAction;
} // namespace Actions
namespace Components {
class SplineComponent;
class TapZoneComponent;
} // namespace Components

// Moves one node under the finger for one drag action: it lives on the node's engine object from the action's
// start until the action halts or the node is dropped on its target. With a path, the node stays on the path and
// the finger pulls it along. Only the pointer that began a drag moves it.
class DragAndDrop : public Engine::Behaviour,
                    public Engine::PointerDownHandler,
                    public Engine::PointerUpHandler,
                    public Engine::BeginDragHandler,
                    public Engine::DragHandler,
                    public Engine::EndDragHandler {
public:
    // A drag area is this many times the tap zone's world scale on a side.
    static constexpr float AREA_SCALE = 10.0f;

    // The node's place among the action's targets.
    std::int32_t index = 0;
    Engine::Handle<Node> node;
    std::weak_ptr<Actions::DragAction> dragAction;
    // World positions: where the node was when the action was armed, and the action's target.
    glm::vec3 startPosition{0.0f};
    glm::vec3 endPosition{0.0f};
    Engine::Handle<Components::TapZoneComponent> area;
    Engine::Handle<Components::SplineComponent> spline;
    // World x and y: min, then max.
    glm::vec4 dragArea{0.0f};
    // The grabbed point minus the node's position, world.
    glm::vec3 deltaPosition{0.0f};
    std::int32_t pointerId = -1;
    // Lengths along the path, world units.
    float currentLength = 0.0f;
    float targetLength = 0.0f;
    glm::quat currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Held from a press on the node until the release or the drag's end.
    CameraFreeze cameraMoveFrozen;

    [[nodiscard]] bool Dragging() const { return dragging_; }

    void Start() override;
    void Update() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    [[nodiscard]] bool ScenePaused() const;
    [[nodiscard]] const Actions::DragPathAction* PathAction() const;
    // Where the finger holds the node now, before the area and the path have their say; none without a camera.
    [[nodiscard]] std::optional<glm::vec3> PointerPosition(const Engine::PointerEventData& data) const;
    void FollowPath(glm::vec3 wanted);
    void PutOnPlane(glm::vec3& wanted, const Engine::PointerEventData& data) const;
    // The drag is over: the first action of the node whose target the node meets takes the drop, else this one's.
    void EndDrag();
    // An index of the path that an open path never reaches the start again by.
    [[nodiscard]] float PathIndex(float length) const;

    bool dragging_ = false;
};

} // namespace BookPlayer
