/*
 * Holds the arithmetic of finger scrolling, with no state of its own: callers keep progress and
 * speed and pass them in each frame. Follow builds up a speed while the finger is down, Coast
 * spends it after the release, and RubberBand softens only what is shown.
 */
#include "player/components/ScrollMotion.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace BookPlayer::Components::ScrollMotion {
namespace {

// Per frame after a release.
constexpr float SPEED_DECAY = 0.95f;
// Per frame while past either end.
constexpr float OVERSHOOT_DAMPING = 0.9f;
// The share of the excess pulled back per second.
constexpr float PULL_BACK_RATE = 10.0f;
// In progress per frame, like the speed itself.
constexpr float MIN_SPEED = 0.001f;

} // namespace

float RubberBand(float progress, float share) {
    if (progress < 0.0f) return progress * share;
    if (progress > 1.0f) return 1.0f + (progress - 1.0f) * share;
    return progress;
}

void Follow(float progress, float& prevProgress, float& speed) {
    // Averaging smooths out jerks: steady steps of 0.04 from rest give 0.02, 0.03, 0.035. A finger
    // held still halves the speed each frame, so a release after a pause hardly coasts.
    speed = (speed + (progress - prevProgress)) / 2.0f;
    prevProgress = progress;
}

float Coast(float progress, float& speed, float dt) {
    speed *= SPEED_DECAY;
    float next = progress + speed;
    if (next < 0.0f) {
        // The clamp stops a long frame from pulling past the end: from 0.1 seconds on, progress
        // lands exactly on it. At dt 0.02, an excess of 0.2 shrinks to 0.16.
        next -= next * Engine::Math::Clamp01(dt * PULL_BACK_RATE);
        speed *= OVERSHOOT_DAMPING;
    } else if (next > 1.0f) {
        next -= (next - 1.0f) * Engine::Math::Clamp01(dt * PULL_BACK_RATE);
        speed *= OVERSHOOT_DAMPING;
    }
    if (std::abs(speed) < MIN_SPEED) speed = 0.0f;
    return next;
}

std::optional<glm::vec3> PointerInParent(const Engine::Camera* camera, const Engine::Transform& transform,
                                         glm::vec2 pixel) {
    if (!camera) return std::nullopt;
    const glm::vec3 world = camera->ScreenToWorldPoint({pixel, 0.0f});
    // The parent's space stays put when the node itself moves, as a dragged thumb does.
    const Engine::Transform* parent = transform.Parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

} // namespace BookPlayer::Components::ScrollMotion
