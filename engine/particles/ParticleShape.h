#pragma once

#include <glm/vec3.hpp>

namespace Engine {

class Random;

enum class ParticleShapeType {
    // Born at the centre, flying off in random directions.
    Point,
    // Born inside the sphere, or on its surface, flying outward.
    Sphere,
    // Born inside the box, flying along +z.
    Box,
};

// Where new particles are born and which way they fly, in the emitter's own space, centred on its origin.
struct ParticleShape {
    struct Birth {
        glm::vec3 position{0.0F};
        // Unit length.
        glm::vec3 direction{0.0F, 0.0F, 1.0F};
    };

    ParticleShapeType type = ParticleShapeType::Sphere;
    float radius = 1.0F;
    // Sphere: born on the surface rather than anywhere inside.
    bool fromShell = false;
    // Stretches the shape on each axis; a box is the unit cube stretched by it, so this is its size.
    glm::vec3 scale{1.0F};
    // How far directions turn from the shape's own toward a random one: 0 keeps them, 1 makes them random.
    float randomDirection = 0.0F;

    [[nodiscard]] Birth Emit(Random& random) const;
};

} // namespace Engine
