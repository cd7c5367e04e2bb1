#pragma once

#include "engine/particles/ParticleCurve.h"
#include "engine/particles/ParticleGradient.h"
#include "engine/particles/ParticleShape.h"
#include "engine/render/Color.h"

#include <glm/vec3.hpp>
#include <vector>

namespace Engine {

class Random;

enum class ParticleSpace {
    // Particles move with the emitter's object.
    Local,
    // Particles stay where they were born when the object moves.
    World,
};

enum class ParticleScaling {
    // The object's scale scales the whole cloud: births, flight and particle sizes.
    Hierarchy,
    // The object's scale only spreads the births; particles keep their own size and speed.
    Shape,
};

// A value picked at random between two ends for each particle; equal ends make a constant.
struct FloatRange {
    float min = 0.0F;
    float max = 0.0F;

    constexpr FloatRange() = default;
    constexpr explicit FloatRange(float constant) : min(constant), max(constant) {}
    constexpr FloatRange(float low, float high) : min(low), max(high) {}

    [[nodiscard]] float Pick(Random& random) const;
    // At a fraction 0..1 between the ends.
    [[nodiscard]] float At(float fraction) const { return min + (max - min) * fraction; }
};

// Particles born together at a time of the emission cycle, repeated `cycles` times `interval` seconds apart.
struct ParticleBurst {
    // Repeats for as long as the system emits.
    static constexpr int FOREVER = 0;

    // Intervals below this, in seconds, count as none.
    static constexpr float MIN_INTERVAL = 0.01F;

    // Seconds into the cycle.
    float time = 0.0F;
    int count = 1;
    int cycles = 1;
    // Seconds. A burst without an interval fires at most once a frame, so it repeats every frame and never
    // piles up its cycles within one.
    float interval = 0.0F;
};

// How a particle system emits, moves and colours its particles. Plain values: change them at any time; a change
// of the maximum count takes effect at the next step.
struct ParticleSettings {
    // The most live particles a system may hold, whatever it is asked for: the buffers of one system are sized
    // for its maximum when it is set, and outside data must not make them unbounded.
    static constexpr int MAX_PARTICLES = 10000;

    // Clamped to 0..MAX_PARTICLES, and further so that the baked mesh stays within its vertex budget.
    int maxParticles = 1000;
    // Seconds of one emission cycle: bursts are timed within it, and a system that does not loop stops emitting
    // at its end.
    float duration = 5.0F;
    bool looping = true;
    // A looping system starts playing with the cloud that a whole cycle would have grown.
    bool prewarm = false;
    // Plays once its object first runs.
    bool playOnAwake = true;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleScaling scaling = ParticleScaling::Hierarchy;

    // Seconds.
    FloatRange startLifetime{5.0F};
    // Units per second, along the shape's direction.
    FloatRange startSpeed{5.0F};
    FloatRange startSize{1.0F};
    // Degrees.
    FloatRange startRotation{0.0F};
    Color startColor{1.0F, 1.0F, 1.0F, 1.0F};

    ParticleShape shape;

    struct Emission {
        bool enabled = true;
        // Particles per second.
        float rateOverTime = 10.0F;
        std::vector<ParticleBurst> bursts;
    } emission;

    struct RotationOverLife {
        bool enabled = false;
        // Degrees per second about the particle's axis, each particle's own pick between the ends.
        FloatRange speed{0.0F};
    } rotationOverLife;

    struct ColorOverLife {
        bool enabled = false;
        ParticleGradient gradient;
    } colorOverLife;

    struct VelocityOverLife {
        bool enabled = false;
        // Units per second, added to each particle's own velocity while it moves.
        glm::vec3 velocity{0.0F};
        ParticleSpace space = ParticleSpace::Local;
    } velocityOverLife;

    struct ForceOverLife {
        bool enabled = false;
        // Units per second squared, accumulated into each particle's velocity.
        glm::vec3 force{0.0F};
        ParticleSpace space = ParticleSpace::Local;
    } forceOverLife;

    struct SizeOverLife {
        bool enabled = false;
        ParticleCurve curve;
        float multiplier = 1.0F;
    } sizeOverLife;
};

} // namespace Engine
