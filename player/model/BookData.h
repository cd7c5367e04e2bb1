#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"

#include <cstdint>
#include <optional>
#include <string>

namespace BookPlayer::BookData {

// The string under the key; none when it is missing or holds another kind. Book data is untrusted, so readers of
// optional strings never use the throwing getters.
[[nodiscard]] inline std::optional<std::string> String(const DataTree::Map& data, const DataTree::Key& key) {
    const DataTree::Value* value = data.Find(key);
    const std::string* text = value ? value->If<std::string>() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// A whole number under the key: an int as it is, a float or double cut toward zero (saturating); the fallback when
// the key is missing or holds another kind.
[[nodiscard]] inline std::int32_t Integer(const DataTree::Map& data, const DataTree::Key& key, std::int32_t fallback) {
    const DataTree::Value* value = data.Find(key);
    if (!value || !(value->Is<std::int32_t>() || value->Is<float>() || value->Is<double>())) return fallback;
    return HashtableExtensions::GetInt(data, key, fallback);
}

} // namespace BookPlayer::BookData
