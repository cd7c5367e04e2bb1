#include "engine/particles/ParticleShape.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace Engine {
namespace {

// Uniform over the unit sphere's surface.
glm::vec3 RandomDirection(Random& random) {
    const float z = random.Range(-1.0F, 1.0F);
    const float angle = random.Range(0.0F, 2.0F * std::numbers::pi_v<float>);
    const float ring = std::sqrt(std::max(0.0F, 1.0F - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

glm::vec3 Normalized(glm::vec3 direction, glm::vec3 fallback) {
    const float length = glm::length(direction);
    return length > 1e-6F ? direction / length : fallback;
}

} // namespace

ParticleShape::Birth ParticleShape::Emit(Random& random) const {
    Birth birth;
    switch (type) {
    case ParticleShapeType::Point:
        birth.direction = RandomDirection(random);
        return birth;
    case ParticleShapeType::Sphere: {
        const glm::vec3 outward = RandomDirection(random);
        // The cube root spreads births evenly through the volume instead of crowding the centre.
        const float distance = fromShell ? radius : radius * std::cbrt(random.Value());
        birth.position = outward * distance * scale;
        birth.direction = Normalized(birth.position, outward);
        break;
    }
    case ParticleShapeType::Box: {
        // One draw per statement: the order of arguments is not fixed, and a seed must replay the same cloud.
        const float x = random.Range(-0.5F, 0.5F);
        const float y = random.Range(-0.5F, 0.5F);
        const float z = random.Range(-0.5F, 0.5F);
        birth.position = glm::vec3(x, y, z) * scale;
        birth.direction = {0.0F, 0.0F, 1.0F};
        break;
    }
    }
    if (randomDirection > 0.0F) {
        const float amount = std::min(randomDirection, 1.0F);
        birth.direction = Normalized(glm::mix(birth.direction, RandomDirection(random), amount), birth.direction);
    }
    return birth;
}

} // namespace Engine
