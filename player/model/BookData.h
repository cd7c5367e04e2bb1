#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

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

// The 3-vectors under the key: a typed array of them, or a list whose entries that are not 3-vectors are skipped, so
// that one bad point does not lose the rest. Empty when the key is missing or holds another kind.
[[nodiscard]] inline std::vector<glm::vec3> Points(const DataTree::Map& data, const DataTree::Key& key) {
    std::vector<glm::vec3> points;
    const DataTree::Value* value = data.Find(key);
    if (!value) return points;
    if (const auto* typed = value->If<DataTree::ArrayPtr<glm::vec3>>(); typed && *typed) return **typed;
    const auto* list = value->If<DataTree::ListPtr>();
    if (!list || !*list) return points;
    points.reserve((*list)->size());
    for (const DataTree::Value& entry : **list) {
        if (const auto* point = entry.If<glm::vec3>()) points.push_back(*point);
    }
    return points;
}

} // namespace BookPlayer::BookData
