#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace Engine {

// One live particle, as the simulation keeps it and as GetParticles and SetParticles hand it over. Positions,
// velocities and axes are in the system's simulation space.
struct Particle {
    glm::vec3 position{0.0F};
    // Units per second. The velocity over life is added on top while moving and is not stored here.
    glm::vec3 velocity{0.0F};
    // The axis that rotation turns the particle shape about; need not be unit length (zero turns nothing).
    glm::vec3 axis{0.0F, 0.0F, 1.0F};
    // Degrees about the axis.
    float rotation = 0.0F;
    // Seconds. Age over life is 1 - remaining / start; the particle dies when the remaining time runs out.
    float startLifetime = 1.0F;
    float remainingLifetime = 1.0F;
    // Scales the particle shape; the size over life multiplies it.
    float startSize = 1.0F;
    // Multiplied by the colour over life.
    Color32 startColor{255, 255, 255, 255};
    // Picks the particle's own values of ranges over life, such as its rotation speed.
    std::uint32_t randomSeed = 0;
};

} // namespace Engine
