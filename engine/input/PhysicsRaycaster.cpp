/*
 * Turns a pointer position into a ray through the event camera and appends one result for each
 * physics hit.
 */
#include "engine/input/PhysicsRaycaster.h"

#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace Engine {

std::uint32_t PhysicsRaycaster::FinalEventMask() const {
    const Camera* camera = EventCamera();
    // A layer must be in both masks: 0b0110 and 0b0011 leave 0b0010.
    return camera ? camera->CullingMask() & eventMask_ : eventMask_;
}

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    const Camera* camera = EventCamera();
    if (!camera || !camera->IsActiveAndEnabled()) return;
    const glm::vec4 rect = camera->PixelRect();
    const glm::vec2 point = data.position;
    // The rect is x, y, width, height, and its edges count as inside: for (0, 0, 100, 50) the
    // point (100, 50) still passes.
    if (point.x < rect.x || point.y < rect.y || point.x > rect.x + rect.z || point.y > rect.y + rect.w) return;
    const Ray ray = camera->ScreenPointToRay(point);
    const float reach = camera->FarClip() - camera->NearClip();
    for (const RaycastHit& hit : Physics::RaycastAll(ray, reach, FinalEventMask())) {
        RaycastResult result;
        result.object = &hit.collider->GetObject();
        result.module = this;
        result.distance = hit.distance;
        // Read before the append, so with three results already in the list the first hit here
        // gets 3.
        result.index = static_cast<int>(results.size());
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = point;
        results.push_back(result);
    }
}

} // namespace Engine
