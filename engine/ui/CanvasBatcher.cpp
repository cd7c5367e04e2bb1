#include "engine/ui/CanvasBatcher.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <limits>

namespace Engine::UI {

namespace {

constexpr float FAR = std::numeric_limits<float>::max();

bool Overlap(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
    return !(maxA.x < minB.x || minA.x > maxB.x || maxA.y < minB.y || minA.y > maxB.y);
}

} // namespace

glm::ivec4 CanvasBatcher::CellsOf(const Entry& entry) const {
    const auto cell = [this](glm::vec2 at) {
        return glm::clamp(glm::ivec2(glm::floor((at - gridMin_) * cellsPerUnit_)), glm::ivec2(0), glm::ivec2(GRID - 1));
    };
    return {cell(entry.min), cell(entry.max)};
}

int CanvasBatcher::LayerFor(const Entry& entry, std::uint32_t at) {
    int layer = 0;
    const auto meet = [&](std::uint32_t index) {
        if (metBy_[index] == at) return;
        metBy_[index] = at;
        const Entry& earlier = entries_[index];
        if (!Overlap(entry.min, entry.max, earlier.min, earlier.max)) return;
        layer = std::max(layer, earlier.layer + (earlier.state == entry.state ? 0 : 1));
    };
    for (const std::uint32_t index : everywhere_)
        meet(index);
    if (entry.min.x == -FAR) {
        for (std::uint32_t index = 0; index < at; ++index)
            meet(index);
        return layer;
    }
    const glm::ivec4 cells = CellsOf(entry);
    for (int row = cells.y; row <= cells.w; ++row)
        for (int column = cells.x; column <= cells.z; ++column)
            for (const std::uint32_t index : cells_[static_cast<std::size_t>((row * GRID) + column)])
                meet(index);
    return layer;
}

void CanvasBatcher::Order(std::span<DrawItem> items, const glm::mat4& worldToCanvas) {
    if (items.size() < 3) return;
    entries_.clear();
    glm::vec2 low(FAR);
    glm::vec2 high(-FAR);
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const Bounds& bounds = item.mesh->GetBounds();
        const glm::mat4 toCanvas = worldToCanvas * item.model;
        const glm::vec3 centre(toCanvas * glm::vec4(bounds.center, 1.0F));
        glm::vec3 extent(0.0F);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                extent[row] += std::abs(toCanvas[column][row]) * bounds.extents[column];
        Entry entry{glm::vec2(centre - extent) - OVERLAP_MARGIN, glm::vec2(centre + extent) + OVERLAP_MARGIN,
                    item.material->StateKey(), 0, i};
        // Out of the plane, it may cover on screen what its bounds in the plane do not show.
        if (extent.z > OVERLAP_MARGIN || !std::isfinite(entry.min.x + entry.min.y + entry.max.x + entry.max.y)) {
            entry.min = glm::vec2(-FAR);
            entry.max = glm::vec2(FAR);
        } else {
            low = glm::min(low, entry.min);
            high = glm::max(high, entry.max);
        }
        entries_.push_back(entry);
    }
    gridMin_ = low;
    cellsPerUnit_ = glm::vec2(GRID) / glm::max(high - low, glm::vec2(OVERLAP_MARGIN));
    cells_.resize(static_cast<std::size_t>(GRID) * GRID);
    for (auto& cell : cells_)
        cell.clear();
    everywhere_.clear();
    metBy_.assign(entries_.size(), std::numeric_limits<std::uint32_t>::max());
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        entry.layer = LayerFor(entry, i);
        if (entry.min.x == -FAR) {
            everywhere_.push_back(i);
            continue;
        }
        const glm::ivec4 cells = CellsOf(entry);
        for (int row = cells.y; row <= cells.w; ++row)
            for (int column = cells.x; column <= cells.z; ++column)
                cells_[static_cast<std::size_t>((row * GRID) + column)].push_back(i);
    }
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.state != b.state) return a.state < b.state;
        return a.index < b.index;
    };
    if (std::ranges::is_sorted(entries_, before)) return;
    std::ranges::sort(entries_, before);
    ordered_.clear();
    for (const Entry& entry : entries_)
        ordered_.push_back(items[entry.index]);
    std::ranges::copy(ordered_, items.begin());
}

} // namespace Engine::UI
