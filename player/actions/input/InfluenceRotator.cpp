/*
 * Turns pointer events into the node's z angle and a velocity, and once a frame reports the angle
 * to the action. A press zeroes the velocity and sets dragging, which keeps Update from spinning
 * the node. OnBeginDrag fixes the frame of reference, OnDrag moves the node and gathers velocity,
 * and the release lets Spin carry on with it. A paused scene stops both Update and new presses.
 */
#include "player/actions/input/InfluenceRotator.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "player/actions/input/InfluenceAction.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace BookPlayer {
namespace {

constexpr float DEGREES_PER_RADIAN = 57.29578f;
// How much of a drag step's turn becomes velocity, and how much of the velocity a step keeps.
constexpr float FLICK_GAIN = -5.0f;
constexpr float FLICK_KEEP = 0.8f;

} // namespace

void InfluenceRotator::Start() {
    dragging = false;
    dragged = false;
    angularVelocity = sleepVelocity;
}

bool InfluenceRotator::ScenePaused() const {
    const Node* owner = node.Get();
    const Scene* scene = owner ? owner->scene.Get() : nullptr;
    return scene && scene->IsPaused();
}

void InfluenceRotator::OnPointerDown(Engine::PointerEventData& /*data*/) {
    if (ScenePaused()) return;
    const auto owner = action.lock();
    if (owner) cameraMoveFrozen.Hold(owner->player);
    previousAngle = NO_ANGLE;
    angularVelocity = 0.0f;
    dragging = true;
    if (owner) owner->InvokeRelations("Start");
}

void InfluenceRotator::OnPointerUp(Engine::PointerEventData& /*data*/) {
    cameraMoveFrozen.Release();
    dragging = false;
}

float InfluenceRotator::HitAngle(const Engine::PointerEventData& data) const {
    const Node* owner = node.Get();
    const Engine::Camera* camera = data.PressCamera();
    if (!owner || !camera) return 0.0f;
    const Engine::Ray ray = camera->ScreenPointToRay(data.position);
    const Engine::Transform& transform = owner->GetTransform();
    const glm::vec3 normal = -transform.Forward();
    const float facing = glm::dot(ray.direction, normal);
    if (facing == 0.0f) return 0.0f;
    const float along = glm::dot(transform.Position() - ray.origin, normal) / facing;
    if (along < 0.0f) return 0.0f;
    const glm::vec3 local = glm::vec3(worldMatrix * glm::vec4(ray.origin + ray.direction * along, 1.0f));
    return std::atan2(local.y, local.x) * DEGREES_PER_RADIAN;
}

void InfluenceRotator::OnBeginDrag(Engine::PointerEventData& data) {
    const Node* owner = node.Get();
    if (!owner) return;
    // Set before HitAngle is called, as that measures in this matrix. It stays fixed through the
    // drag, so turning the node does not shift the angle being measured.
    worldMatrix = owner->GetTransform().WorldToLocal();
    // The gap between node and finger, so the first drag step does not jump: a node at 30 and a
    // finger at 50 give -20, and a finger at 60 then puts the node at 40.
    startAngle = owner->GetTransform().LocalEulerAngles().z - HitAngle(data);
    angularVelocity = 0.0f;
}

void InfluenceRotator::OnDrag(Engine::PointerEventData& data) {
    Node* owner = node.Get();
    if (!owner) return;
    const float hit = HitAngle(data);
    Engine::Transform& transform = owner->GetTransform();
    const glm::vec3 angles = transform.LocalEulerAngles();
    transform.SetLocalEulerAngles({angles.x, angles.y, hit + startAngle});
    const float frame = Engine::Time::DeltaTime();
    // A frame of no time (a paused clock) gives no velocity rather than an infinite one.
    if (previousAngle != NO_ANGLE && frame > 0.0f) {
        float turned = previousAngle - hit;
        // Together the two steps bring the difference above -180 and up to 180, so crossing the
        // seam of atan2 counts as a small turn: 350 becomes -10, and -350 becomes 10.
        if (turned < 180.0f) turned += 360.0f;
        if (turned > 180.0f) turned -= 360.0f;
        // A finger angle that rises by 10 degrees in a 0.02 second frame makes turned -10. The
        // negative gain turns that into 50 degrees, or 0.873 radians, and dividing by 20 adds
        // about 0.044 to what is kept of the old velocity.
        angularVelocity =
            turned * FLICK_GAIN * Engine::Math::DEG_TO_RAD / (frame * 1000.0f) + angularVelocity * FLICK_KEEP;
    }
    previousAngle = hit;
}

void InfluenceRotator::OnEndDrag(Engine::PointerEventData& /*data*/) {
    dragging = false;
    dragged = true;
}

void InfluenceRotator::Spin(Node& turned) {
    Engine::Transform& transform = turned.GetTransform();
    const glm::vec3 angles = transform.LocalEulerAngles();
    transform.SetLocalEulerAngles({angles.x, angles.y, angles.z + angularVelocity * DEGREES_PER_RADIAN});
    // The idle spin at the sleep velocity never slows down.
    if (angularVelocity != sleepVelocity && angularVelocity != 0.0f) angularVelocity *= friction;
    if (angularVelocity > 0.0f) {
        // The clamp lifts a slowing spin back to minVelocity, so a spin that has not reached
        // exactly zero ends only if minForStop is the larger of the two.
        angularVelocity = Engine::Math::Clamp(angularVelocity, minVelocity, maxVelocity);
    } else if (angularVelocity < 0.0f) {
        angularVelocity = Engine::Math::Clamp(angularVelocity, -maxVelocity, -minVelocity);
    }
    if (dragged && std::fabs(angularVelocity) < minForStop) {
        angularVelocity = 0.0f;
        dragged = false;
        if (const auto owner = action.lock()) owner->InvokeRelations("Stop");
    }
}

void InfluenceRotator::Update() {
    if (ScenePaused()) return;
    Node* owner = node.Get();
    if (!owner) return;
    if (!dragging) Spin(*owner);
    // The delivery of "Stop" may have halted the action and this rotator with it.
    if (IsDestroying() || !node) return;
    const float angle = std::fmod(owner->GetTransform().LocalEulerAngles().z, 360.0f);
    // 90 and 270 degrees both give 0.5, so the tweens run forward over the first half turn and
    // back over the second.
    const float progress = (angle > 180.0f ? 360.0f - angle : angle) / 180.0f;
    if (const auto driver = action.lock()) driver->UpdateSpinProgress(progress);
}

} // namespace BookPlayer
