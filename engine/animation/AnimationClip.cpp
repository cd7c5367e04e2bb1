/*
 * Reads a curve at a time by straight-line interpolation and takes a clip's length from its
 * longest track.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace Engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0F;
    if (time <= keys.front().x) return keys.front().y;
    if (time >= keys.back().x) return keys.back().y;
    // The early returns leave `time` strictly between the first and last key, so both neighbours
    // exist: keys (0, 0) and (2, 10) give 5 at time 1.
    const auto after = std::ranges::upper_bound(keys, time, {}, &glm::vec2::x);
    const glm::vec2 from = *(after - 1);
    const glm::vec2 to = *after;
    const float span = to.x - from.x;
    if (span <= 0.0F) return to.y;
    return from.y + ((to.y - from.y) * (time - from.x) / span);
}

float AnimationClip::Length() const {
    float length = 0.0F;
    for (const AnimationTrack& track : tracks)
        length = std::max(length, track.curve.Length());
    return length;
}

} // namespace Engine
