/*
 * Turns pointer events on a node's object into movement of the node. A press records the grab
 * offset and holds the camera, the begin of a drag claims the pointer and tells the action, and
 * EndDrag hands the result to an action's DragComplete. A free node is positioned straight in
 * OnDrag; with a spline, OnDrag only sets lengths and Update moves the node along the path frame
 * by frame. Calls into an action can run relations that halt it and destroy this behaviour, so
 * state is checked again after them.
 */
#include "player/actions/input/DragAndDrop.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/input/DragAction.h"
#include "player/actions/input/DragPathAction.h"
#include "player/components/SplineComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <cmath>
#include <vector>

namespace BookPlayer {
namespace {

constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
// The largest index below 1: at 1 an open path would be back at its start.
const float LAST_INDEX = std::nextafter(1.0f, 0.0f);

// The unit direction, or the fallback when the vector has no length.
glm::vec3 Direction(glm::vec3 vector, glm::vec3 fallback) {
    const float length = glm::length(vector);
    return length > Engine::Math::EPSILON ? vector / length : fallback;
}

} // namespace

void DragAndDrop::Start() {
    if (const Components::TapZoneComponent* zone = area.Get()) {
        const Engine::Transform& bounds = zone->GetTransform();
        const glm::vec3 centre = bounds.Position();
        // A zone with world scale 2 by 1 gives half sides of 10 and 5, an area 20 wide and 10
        // high. The absolute value keeps min below max when the zone is mirrored.
        const glm::vec3 half = glm::abs(bounds.LossyScale()) * (AREA_SCALE / 2.0f);
        dragArea = {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
    }
    pointerId = -1;
    dragging_ = false;
    currentLength = targetLength = 0.0f;
    const Components::SplineComponent* path = spline.Get();
    Node* moved = node.Get();
    if (!path || !moved) return;
    const Actions::DragPathAction* action = PathAction();
    if (action && action->local) {
        // Both rotations start on the path's own direction, so the slerp in Update does not turn
        // the node in from identity.
        currentRotation = targetRotation = path->GetRotationAt(0.0f, UP);
        moved->GetTransform().SetRotation(currentRotation);
    }
    moved->GetTransform().SetPosition(path->GetPointAt(0.0f));
}

bool DragAndDrop::ScenePaused() const {
    const Node* owner = node.Get();
    const Scene* scene = owner ? owner->scene.Get() : nullptr;
    return scene && scene->IsPaused();
}

const Actions::DragPathAction* DragAndDrop::PathAction() const {
    // Null both when the action is gone and when it is not a path action; the path code treats the
    // two alike.
    return dynamic_cast<const Actions::DragPathAction*>(dragAction.lock().get());
}

void DragAndDrop::OnPointerDown(Engine::PointerEventData& data) {
    if (ScenePaused()) return;
    if (const auto action = dragAction.lock()) cameraMoveFrozen.Hold(action->player);
    const Node* owner = node.Get();
    // Grabbing at x 3 a node that stands at x 1 gives 2, which PointerPosition takes off again, so
    // the node does not jump to the finger. It stays unchanged during a drag, so a second finger's
    // press does not shift the node.
    if (!dragging_ && owner) deltaPosition = data.pressRaycast.worldPosition - owner->GetTransform().Position();
}

void DragAndDrop::OnPointerUp(Engine::PointerEventData& /*data*/) {
    cameraMoveFrozen.Release();
}

void DragAndDrop::OnBeginDrag(Engine::PointerEventData& data) {
    if (dragging_) return;
    // The object can carry one such behaviour for each action armed on the node. If another is
    // dragging already, this one stays out, or both would set the position.
    std::vector<DragAndDrop*> others;
    GetObject().GetBehaviours(others);
    for (const DragAndDrop* other : others) {
        if (other->dragging_) return;
    }
    Node* owner = node.Get();
    const auto action = dragAction.lock();
    if (!owner || !action) return;
    dragging_ = true;
    pointerId = data.pointerId;
    action->DragStart(*this, *owner);
    // DragStart invokes relations, so the node is looked up again. Stopping the glide lets a
    // finger catch a node that is still on its way back.
    if (Node* still = node.Get()) Tween::Stop(TweenTarget(still), Actions::DragAction::GLIDE_TAG);
}

std::optional<glm::vec3> DragAndDrop::PointerPosition(const Engine::PointerEventData& data) const {
    const Engine::Camera* camera = data.PressCamera();
    if (!camera) return std::nullopt;
    const glm::vec3 eye = camera->GetTransform().Position();
    const Engine::Ray ray = camera->ScreenPointToRay(data.position);
    // Depth is measured to the grabbed points, because the ray passes through the finger and not
    // through the node's own position; the offset comes off in the result.
    const glm::vec3 grabStart = startPosition + deltaPosition;
    const glm::vec3 grabEnd = endPosition + deltaPosition;
    const glm::vec3 towardsStart = Direction(grabStart - eye, ray.direction);
    const glm::vec3 towardsEnd = Direction(grabEnd - eye, ray.direction);
    const glm::vec3 pointed = ray.origin + ray.direction;
    const float fromEnd = glm::length(eye + towardsEnd - pointed);
    // Pointing straight at the target (or a start that is the target) counts as being there.
    const float t = fromEnd > Engine::Math::EPSILON ? glm::length(eye + towardsStart - pointed) / fromEnd : 1.0f;
    // Depth passes from that of the start to that of the end as the finger nears the target. A ray
    // 0.1 off the start's direction and 0.4 off the end's gives t = 0.25, and depths of 10 and 20
    // then give 12.5.
    const float depth = Engine::Math::Lerp(glm::length(eye - grabStart), glm::length(eye - grabEnd), t);
    return ray.origin + ray.direction * depth - deltaPosition;
}

void DragAndDrop::OnDrag(Engine::PointerEventData& data) {
    if (!dragging_ || data.pointerId != pointerId) return;
    Node* owner = node.Get();
    const auto action = dragAction.lock();
    const std::optional<glm::vec3> pointed = PointerPosition(data);
    if (!owner || !action || !pointed) return;
    glm::vec3 wanted = *pointed;
    const bool outside =
        area && (wanted.x < dragArea.x || wanted.x > dragArea.z || wanted.y < dragArea.y || wanted.y > dragArea.w);
    if (outside) {
        // The drop is judged where the node stands before this step; the node then comes to rest on the edge.
        wanted.x = Engine::Math::Clamp(wanted.x, dragArea.x, dragArea.z);
        wanted.y = Engine::Math::Clamp(wanted.y, dragArea.y, dragArea.w);
        EndDrag();
    } else {
        action->InvokeRelations("OnDrag");
        // A relation of "OnDrag" may have ended the drag, and the position is then no longer the
        // finger's to set.
        if (!dragging_) return;
    }
    // The drop or the delivery may have halted the action, and this behaviour with it.
    if (IsDestroying() || !node) return;
    if (spline) {
        FollowPath(wanted);
        return;
    }
    PutOnPlane(wanted, data);
    node->GetTransform().SetPosition(wanted);
}

void DragAndDrop::PutOnPlane(glm::vec3& wanted, const Engine::PointerEventData& data) const {
    const Node* owner = node.Get();
    const Scene* scene = owner ? owner->scene.Get() : nullptr;
    if (scene && scene->type == Scene::Type::Scene3D) return;
    const Engine::Camera* camera = data.PressCamera();
    if (!camera || camera->Orthographic()) {
        wanted.z = 0.0f;
        return;
    }
    const glm::vec3 eye = camera->GetTransform().Position();
    // Follows the line from the eye through the point to z 0, which keeps the node under the
    // finger; changing z alone would shift it on screen. An eye at z -10 and a point at z -5 give
    // a factor of 2.
    const glm::vec3 along = wanted - eye;
    // A line parallel to the plane never meets it: the point stays where the finger put it.
    if (std::fabs(along.z) > Engine::Math::EPSILON) wanted = eye + along * (-eye.z / along.z);
}

void DragAndDrop::FollowPath(glm::vec3 wanted) {
    const Components::SplineComponent* path = spline.Get();
    const Node* owner = node.Get();
    const Actions::DragPathAction* action = PathAction();
    if (!path || !owner || !action) return;
    float closestIndex = 0.0f;
    float closestLength = 0.0f;
    float closestDistance = 0.0f;
    const glm::vec3 closest = path->GetClosestPoint(wanted, closestIndex, closestLength, closestDistance);
    // The closest point may lie on another stretch of the path; one farther than minDistance from
    // the node is ignored, so the node does not leap across.
    if (glm::distance(closest, owner->GetTransform().Position()) > action->minDistance) return;
    // The distance along the path has to be small too, since two stretches can be close in space
    // and far apart in length.
    if (closestIndex >= 0.0f && std::fabs(targetLength - closestLength) <= action->minDistance)
        targetLength = closestLength;
    // Without offset the node takes the closest point directly, and Update finds no gap left to
    // close.
    if (!action->offset) currentLength = targetLength = closestLength;
}

float DragAndDrop::PathIndex(float length) const {
    const Components::SplineComponent* path = spline.Get();
    const float along = path ? path->LengthToIndex(length) : 0.0f;
    return path && !path->closed ? std::fmin(along, LAST_INDEX) : along;
}

void DragAndDrop::Update() {
    const Components::SplineComponent* path = spline.Get();
    Node* owner = node.Get();
    const Actions::DragPathAction* action = PathAction();
    if (!path || !owner || !action || !dragging_) return;
    // At speed 1 and a frame of 0.016 seconds, Update closes 0.8 of the gap in length and 0.16 of
    // the gap in rotation. Clamp01 keeps a long frame from overshooting.
    const float pull = action->speed * 10.0f;
    const float frame = Engine::Time::DeltaTime();
    // Without pingpong this step only goes forward: a target length behind the current one leaves
    // currentLength as it is.
    if (action->pingpong || currentLength < targetLength)
        currentLength = Engine::Math::Lerp(currentLength, targetLength, Engine::Math::Clamp01(pull * frame * 5.0f));
    const float along = PathIndex(currentLength);
    targetRotation = path->GetRotationAt(along, UP);
    currentRotation = glm::slerp(currentRotation, targetRotation, Engine::Math::Clamp01(pull * frame));
    Engine::Transform& transform = owner->GetTransform();
    transform.SetPosition(path->GetPointAt(along));
    if (action->local && action->offset) transform.SetRotation(currentRotation);
}

void DragAndDrop::OnEndDrag(Engine::PointerEventData& data) {
    if (data.pointerId != pointerId) return;
    EndDrag();
}

void DragAndDrop::EndDrag() {
    cameraMoveFrozen.Release();
    // The camera hold is let go even when no drag began. The drop itself is judged once: after a
    // drag that ended at the edge of the area, a later end event stops here at the latest.
    if (!dragging_) return;
    // Cleared before any action is called, so that code reached from DragComplete finds no drag in
    // progress.
    dragging_ = false;
    pointerId = -1;
    Node* owner = node.Get();
    if (!owner) return;
    const Engine::Handle<Node> dropped(owner);
    const glm::vec3 at = owner->GetTransform().Position();
    std::vector<DragAndDrop*> candidates;
    GetObject().GetBehaviours(candidates);
    std::vector<Engine::Handle<DragAndDrop>> held(candidates.begin(), candidates.end());
    for (const auto& candidate : held) {
        DragAndDrop* other = candidate.Get();
        const auto action = other ? other->dragAction.lock() : nullptr;
        Node* otherNode = other ? other->node.Get() : nullptr;
        if (!action || !otherNode || !action->IsValidDropPosition(at)) continue;
        action->DragComplete(*other, *otherNode, other->startPosition, at);
        return;
    }
    const auto action = dragAction.lock();
    // No target was met, so this action deals with the miss. The handle is tested because the
    // checks above may have outlived the node.
    if (action && dropped) action->DragComplete(*this, *dropped, startPosition, at);
}

} // namespace BookPlayer
