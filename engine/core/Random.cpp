/*
 * Turns raw 64-bit draws into bounded numbers, one draw per result and none for an empty integer
 * range, so the order of calls decides what a seed yields.
 */
#include "engine/core/Random.h"

namespace Engine {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits first, since the difference of two ints can overflow an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(generator_() % span));
}

float Random::Range(float min, float max) {
    const double unit = static_cast<double>(generator_() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(min + (max - min) * unit);
}

} // namespace Engine
