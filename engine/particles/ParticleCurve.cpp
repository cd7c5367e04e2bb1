/*
 * Builds piecewise linear curves and samples them. Sampling needs keys sorted by time, which
 * SetKeys sees to and the two factories satisfy as written.
 */
#include "engine/particles/ParticleCurve.h"

#include "engine/particles/ParticleKeys.h"

#include <algorithm>

namespace Engine {

ParticleCurve ParticleCurve::Constant(float value) {
    ParticleCurve curve;
    curve.keys_ = {{0.0F, value}};
    return curve;
}

ParticleCurve ParticleCurve::Linear(float start, float end) {
    ParticleCurve curve;
    curve.keys_ = {{0.0F, start}, {1.0F, end}};
    return curve;
}

void ParticleCurve::SetKeys(std::span<const Key> keys) {
    keys_.assign(keys.begin(), keys.end());
    SortByTime(keys_);
}

float ParticleCurve::Evaluate(float t) const {
    if (keys_.empty()) return 1.0F;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    const auto after = std::ranges::upper_bound(keys_, t, {}, &Key::time);
    // For t strictly between the end keys both neighbours exist, since the early returns took the
    // rest. Keys (0, 2) and (1, 4) at t 0.25 give 2.5.
    const auto before = after - 1;
    const float span = after->time - before->time;
    const float along = span > 0.0F ? (t - before->time) / span : 1.0F;
    return before->value + (after->value - before->value) * along;
}

} // namespace Engine
