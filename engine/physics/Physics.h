#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <limits>
#include <optional>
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
};

} // namespace Engine
