#pragma once

#include "foundation/data/Value.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

namespace Engine {
class MeshCollider;
}

// Readers of the arrays of a mesh table, and shapes of colliders, shared by the mesh kinds.
namespace BookPlayer::Components::MeshData {

// A box of that size around the origin, hit from inside and outside alike.
void SetBox(Engine::MeshCollider& collider, glm::vec3 size);

// Vectors of the data: a view of a typed array (what the book files hold), or a copy of a list of vectors.
template <typename T>
struct Vectors {
    std::span<const T> view;
    std::vector<T> owned;

    [[nodiscard]] std::size_t size() const { return view.size(); }
};

template <typename T>
inline std::optional<Vectors<T>> ReadVectors(const DataTree::Value* value) {
    if (!value || value->IsNull()) return std::nullopt;
    if (const auto* typed = value->If<DataTree::ArrayPtr<T>>(); typed && *typed)
        return Vectors<T>{std::span<const T>(**typed), {}};
    const auto* list = value->If<DataTree::ListPtr>();
    if (!list || !*list) return std::nullopt;
    Vectors<T> out;
    out.owned.reserve((*list)->size());
    for (const DataTree::Value& entry : **list) {
        const T* item = entry.If<T>();
        if (!item) return std::nullopt;
        out.owned.push_back(*item);
    }
    out.view = out.owned;
    return out;
}

// One integer list per sub-mesh; none when an entry is not a list of non-negative integers.
inline std::optional<std::vector<std::vector<std::uint32_t>>> ReadIndices(const DataTree::Value* value) {
    const auto* list = value ? value->If<DataTree::ListPtr>() : nullptr;
    if (!list || !*list) return std::nullopt;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    subMeshes.reserve((*list)->size());
    const auto take = [](std::int32_t index, std::vector<std::uint32_t>& into) {
        if (index < 0) return false;
        into.push_back(static_cast<std::uint32_t>(index));
        return true;
    };
    for (const DataTree::Value& entry : **list) {
        std::vector<std::uint32_t>& indices = subMeshes.emplace_back();
        if (const auto* typed = entry.If<DataTree::ArrayPtr<std::int32_t>>(); typed && *typed) {
            indices.reserve((*typed)->size());
            for (const std::int32_t index : **typed) {
                if (!take(index, indices)) return std::nullopt;
            }
        } else if (const auto* items = entry.If<DataTree::ListPtr>(); items && *items) {
            for (const DataTree::Value& item : **items) {
                const auto* index = item.If<std::int32_t>();
                if (!index || !take(*index, indices)) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return subMeshes;
}

} // namespace BookPlayer::Components::MeshData
