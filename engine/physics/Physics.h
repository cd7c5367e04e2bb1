#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

enum class TriggerQuery : std::uint8_t { Include, Ignore };

// Ray casts against the live colliders of the current runtime. Only colliders whose object's layer is in the mask
// are found; triggers are found too unless asked otherwise.
class Physics {
public:
    static constexpr float UNLIMITED = std::numeric_limits<float>::infinity();

    [[nodiscard]] static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = UNLIMITED,
                                                           std::uint32_t layerMask = Camera::ALL_LAYERS,
                                                           TriggerQuery triggers = TriggerQuery::Include);
    // Every collider on the ray, nearest first; colliders at equal distance in the order they went live.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = UNLIMITED,
                                                            std::uint32_t layerMask = Camera::ALL_LAYERS,
                                                            TriggerQuery triggers = TriggerQuery::Include);
    // The nearest colliders on the ray, nearest first, into the caller's buffer; those beyond its size are left
    // out. Returns how many were written. Allocates nothing, so that a pointer raycaster can run every frame.
    static std::size_t RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> hits, float maxDistance = UNLIMITED,
                                       std::uint32_t layerMask = Camera::ALL_LAYERS,
                                       TriggerQuery triggers = TriggerQuery::Include);
};

} // namespace Engine
