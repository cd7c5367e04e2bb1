/*
 * Picks a value from a range; equal ends consume no random number.
 */
#include "engine/particles/ParticleSettings.h"

#include "engine/core/Random.h"

namespace Engine {

float FloatRange::Pick(Random& random) const {
    return min == max ? min : random.Range(min, max);
}

} // namespace Engine
