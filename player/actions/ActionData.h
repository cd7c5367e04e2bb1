#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"
#include "player/model/BookData.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

// Readers of an action entry's own keys. Action entries come from the book and are untrusted: a value of another
// kind than the key wants reads as the default, never as an error.
namespace BookPlayer::Actions::ActionData {

// The authoring tool's radians, as this player's degrees: the factor the books were made with, in 32-bit floats
// (one step of a float below the exact factor).
inline constexpr float RADIANS_TO_DEGREES = 180.0f / 3.1415927f;

// An int, float or double as a float.
[[nodiscard]] inline float Number(const DataTree::Map& data, const DataTree::Key& key, float fallback) {
    return HashtableExtensions::GetFloat(data, key, fallback);
}

// An int as it is; a float or double cut toward zero (saturating).
[[nodiscard]] inline std::int32_t Integer(const DataTree::Map& data, const DataTree::Key& key, std::int32_t fallback) {
    return BookData::Integer(data, key, fallback);
}

[[nodiscard]] inline bool Flag(const DataTree::Map& data, const DataTree::Key& key, bool fallback) {
    return HashtableExtensions::Get<bool>(data, key, fallback);
}

[[nodiscard]] inline glm::vec3 Vector(const DataTree::Map& data, const DataTree::Key& key, glm::vec3 fallback) {
    return HashtableExtensions::Get<glm::vec3>(data, key, fallback);
}

[[nodiscard]] inline std::optional<std::string> Text(const DataTree::Map& data, const DataTree::Key& key) {
    return BookData::String(data, key);
}

} // namespace BookPlayer::Actions::ActionData
