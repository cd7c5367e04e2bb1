#pragma once

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

#include <cstddef>
#include <span>
#include <utility>

namespace BookPlayer::Popups {

// The games' randomness: the engine's seeded source, so that a seed and a script replay the same deals.

// A whole number from 0 to count - 1; 0 when count is below 1.
[[nodiscard]] inline int RandomIndex(int count) {
    return Engine::Runtime::Current().GetRandom().Range(0, count);
}

// Puts the items in a uniformly random order (Fisher and Yates).
template <typename T>
void Shuffle(std::span<T> items) {
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    for (std::size_t i = items.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(random.Range(0, static_cast<int>(i)));
        std::swap(items[i - 1], items[j]);
    }
}

} // namespace BookPlayer::Popups
