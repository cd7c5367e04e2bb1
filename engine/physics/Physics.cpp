#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace Engine {
namespace {

bool Castable(const Collider& collider, std::uint32_t layerMask, TriggerQuery triggers) {
    if (!collider.IsActiveAndEnabled() || collider.IsDestroying() || collider.GetObject().IsDestroying()) return false;
    if (triggers == TriggerQuery::Ignore && collider.IsTrigger()) return false;
    return ((layerMask >> collider.GetObject().Layer()) & 1U) != 0;
}

template <typename Visit>
void CastAgainstAll(const Ray& ray, float maxDistance, std::uint32_t layerMask, TriggerQuery triggers, Visit&& visit) {
    // A copy: nothing here changes the world, but a collider may be asked about while another is being added.
    const std::vector<Collider*> colliders = PhysicsWorld::Current().Colliders();
    for (Collider* collider : colliders) {
        if (!Castable(*collider, layerMask, triggers)) continue;
        if (auto hit = collider->Raycast(ray, maxDistance)) visit(*hit);
    }
}

// Nearer first; serials follow the order in which colliders went live, and make the order total.
bool Nearer(const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->Serial() < b.collider->Serial();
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
    std::ranges::sort(hits, Nearer);
    return hits;
}

std::size_t Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> hits, float maxDistance,
                                     std::uint32_t layerMask, TriggerQuery triggers) {
    if (hits.empty()) return 0;
    // Walked by index: a ray cast changes nothing in the world, so the list holds still.
    const std::vector<Collider*>& colliders = PhysicsWorld::Current().Colliders();
    std::size_t count = 0;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const Collider& collider = *colliders[i];
        if (!Castable(collider, layerMask, triggers)) continue;
        const auto hit = collider.Raycast(ray, maxDistance);
        if (!hit) continue;
        // Insertion into the sorted buffer; a full buffer drops its farthest hit.
        std::size_t at = count;
        while (at > 0 && Nearer(*hit, hits[at - 1]))
            --at;
        if (at >= hits.size()) continue;
        const std::size_t last = std::min(count, hits.size() - 1);
        for (std::size_t move = last; move > at; --move)
            hits[move] = hits[move - 1];
        hits[at] = *hit;
        count = std::min(count + 1, hits.size());
    }
    return count;
}

} // namespace Engine
