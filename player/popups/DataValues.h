#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"

#include <cstdint>

namespace BookPlayer::Popups {

// A whole number of game data: an int as it is, a float or double cut toward zero; the default for a missing key and
// for a value of another kind, which the strict getter would throw for. Book data is untrusted.
[[nodiscard]] inline std::int32_t ReadInt(const DataTree::Map& data, const DataTree::Key& key, std::int32_t fallback) {
    try {
        return HashtableExtensions::GetInt(data, key, fallback);
    } catch (const InvalidCast&) {
        return fallback;
    }
}

} // namespace BookPlayer::Popups
