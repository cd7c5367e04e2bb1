/*
 * Start puts four pointer listeners on the target's tap zone and StopPlaying takes them off. In
 * between, a press records the camera's position and the pointer's id, and the drag events of that
 * pointer place the camera from this record. Each step is computed from the press and not from the
 * step before, so clamping at an edge does not add up over a drag. Presses and drags count only
 * while isActive is set.
 */
#include "player/actions/input/CameraZoneAction.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "player/components/CameraComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <array>
#include <cmath>

namespace BookPlayer::Actions {
namespace {

// Below the minimum gives the minimum, else above the maximum the maximum: a zone narrower than the view keeps
// the camera at its lower edge.
float ClampLowFirst(float value, float minimum, float maximum) {
    // With bounds from 0 to 4 and a half width of 3 the limits are 3 and 1: a value of 2 lies
    // below the minimum and gives 3.
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

// StopPlaying removes listeners by this list, so it has to name the same kinds that Start adds.
constexpr std::array<Engine::PointerEventKind, 4> LISTENED{Engine::PointerEventKind::Down, Engine::PointerEventKind::Up,
                                                           Engine::PointerEventKind::Drag,
                                                           Engine::PointerEventKind::EndDrag};

} // namespace

Engine::Camera* CameraZoneAction::SceneCamera() const {
    const Scene* owner = scene.Get();
    const Components::CameraComponent* camera = owner ? owner->sceneCamera.Get() : nullptr;
    return camera ? camera->renderCamera.Get() : nullptr;
}

void CameraZoneAction::Start() {
    BaseAction::Start();
    Node* node = targetNode.Get();
    Components::TapZoneComponent* zone = node ? node->tapZoneComponent.Get() : nullptr;
    // Without a tap zone nothing is changed, and a later start can try again.
    if (!zone) return;
    if (!eventAssigned) {
        zone->AddEvent(Engine::PointerEventKind::Down, this, Bind(&CameraZoneAction::OnPointerDown));
        zone->AddEvent(Engine::PointerEventKind::Up, this, Bind(&CameraZoneAction::OnPointerUp));
        zone->AddEvent(Engine::PointerEventKind::Drag, this, Bind(&CameraZoneAction::OnDrag));
        zone->AddEvent(Engine::PointerEventKind::EndDrag, this, Bind(&CameraZoneAction::OnEndDrag));
        eventAssigned = true;
    }
    isActive = true;
}

void CameraZoneAction::StopPlaying() {
    BaseAction::StopPlaying();
    isActive = false;
    // A press or drag in progress is forgotten with it.
    dragging = false;
    pointerId = -1;
    if (!eventAssigned) return;
    Node* node = targetNode.Get();
    if (Components::TapZoneComponent* zone = node ? node->tapZoneComponent.Get() : nullptr) {
        for (const Engine::PointerEventKind kind : LISTENED)
            zone->RemoveEvent(kind, this);
    }
    eventAssigned = false;
}

void CameraZoneAction::OnPointerDown(Engine::PointerEventData& data) {
    const Engine::Camera* camera = SceneCamera();
    // A second finger is turned away while dragging is set, so the recorded position and id remain
    // those of the first.
    if (!isActive || dragging || !camera) return;
    cameraPressPosition = camera->GetTransform().Position();
    dragging = true;
    pointerId = data.pointerId;
}

void CameraZoneAction::OnPointerUp(Engine::PointerEventData& data) {
    // A tap ends without a drag: the next press starts afresh.
    if (data.pointerId == pointerId) dragging = false;
}

void CameraZoneAction::OnDrag(Engine::PointerEventData& data) {
    Engine::Camera* camera = SceneCamera();
    const Engine::Camera* press = data.PressCamera();
    const Node* node = targetNode.Get();
    const Components::TapZoneComponent* zone = node ? node->tapZoneComponent.Get() : nullptr;
    const Engine::MeshCollider* collider = zone ? zone->GetCollider() : nullptr;
    if (!isActive || !dragging || data.pointerId != pointerId || !camera || !press || !collider) return;
    // Both screen points are converted with the camera where it stands now, so that its movement
    // since the press cancels out in their difference.
    const glm::vec3 pressed = press->ScreenToWorldPoint({data.pressPosition, 0.0f});
    const glm::vec3 now = press->ScreenToWorldPoint({data.position, 0.0f});
    const Engine::Aabb bounds = collider->WorldBounds();
    const glm::vec3 eye = press->GetTransform().Position();
    const glm::vec4 pixels = press->PixelRect();
    const glm::vec3 corner = press->ScreenToWorldPoint({pixels.x, pixels.y, 0.0f});
    // Half the view in world units, measured from the camera to a corner of its picture; the
    // limits below keep the camera this far inside the zone.
    const float halfWidth = std::abs(corner.x - eye.x);
    const float halfHeight = std::abs(corner.y - eye.y);
    // The camera moves against the finger: pressed at x 5 and now at x 7, it goes 2 below its x at
    // the press, and the picture follows the finger.
    const glm::vec3 moved = cameraPressPosition + pressed - now;
    camera->GetTransform().SetPosition({ClampLowFirst(moved.x, bounds.min.x + halfWidth, bounds.max.x - halfWidth),
                                        ClampLowFirst(moved.y, bounds.min.y + halfHeight, bounds.max.y - halfHeight),
                                        moved.z});
}

void CameraZoneAction::OnEndDrag(Engine::PointerEventData& data) {
    if (isActive && dragging && data.pointerId == pointerId) dragging = false;
}

} // namespace BookPlayer::Actions
