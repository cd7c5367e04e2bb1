#pragma once

#include "foundation/data/Map.h"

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

} // namespace BookPlayer::BookData
