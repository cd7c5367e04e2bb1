#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace Engine {
namespace {

template <typename Visit>
void CastAgainstAll(const Ray& ray, float maxDistance, std::uint32_t layerMask, TriggerQuery triggers, Visit&& visit) {
    // A copy: nothing here changes the world, but a collider may be asked about while another is being added.
    const std::vector<Collider*> colliders = PhysicsWorld::Current().Colliders();
    for (Collider* collider : colliders) {
        if (!collider->IsActiveAndEnabled() || collider->IsDestroying() || collider->GetObject().IsDestroying())
            continue;
        if (triggers == TriggerQuery::Ignore && collider->IsTrigger()) continue;
        if (((layerMask >> collider->GetObject().Layer()) & 1U) == 0) continue;
        if (auto hit = collider->Raycast(ray, maxDistance)) visit(*hit);
    }
}

} // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                           TriggerQuery triggers) {
    std::optional<RaycastHit> nearest;
    CastAgainstAll(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& hit) {
        if (!nearest || hit.distance < nearest->distance) nearest = hit;
    });
    return nearest;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            TriggerQuery triggers) {
    std::vector<RaycastHit> hits;
    CastAgainstAll(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& hit) { hits.push_back(hit); });
    // Serials follow the order in which colliders went live, and make the order total.
    std::ranges::sort(hits, [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->Serial() < b.collider->Serial();
    });
    return hits;
}

} // namespace Engine
