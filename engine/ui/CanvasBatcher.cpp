/*
 * Sorts a canvas's draw items in place by layer, then by material state, then by incoming
 * position, which is taken as the paint order. Each item is tested against all earlier ones to
 * find its layer, so the work grows with the square of the item count.
 */
#include "engine/ui/CanvasBatcher.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::UI {

void CanvasBatcher::Order(std::span<DrawItem> items, const glm::mat4& worldToCanvas) {
    if (items.size() < 3) return;
    constexpr float FAR = std::numeric_limits<float>::max();
    entries_.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const Bounds& bounds = item.mesh->GetBounds();
        const glm::mat4 toCanvas = worldToCanvas * item.model;
        const glm::vec3 centre(toCanvas * glm::vec4(bounds.center, 1.0F));
        glm::vec3 extent(0.0F);
        // Summing absolute matrix terms gives the half-size of the box that encloses the
        // transformed bounds, whatever the rotation.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                extent[row] += std::abs(toCanvas[column][row]) * bounds.extents[column];
        Entry entry{glm::vec2(centre - extent) - OVERLAP_MARGIN, glm::vec2(centre + extent) + OVERLAP_MARGIN,
                    item.material->StateKey(), 0, i};
        // Out of the plane, it may cover on screen what its bounds in the plane do not show.
        if (extent.z > OVERLAP_MARGIN) {
            entry.min = glm::vec2(-FAR);
            entry.max = glm::vec2(FAR);
        }
        for (const Entry& earlier : entries_) {
            if (earlier.max.x < entry.min.x || earlier.min.x > entry.max.x || earlier.max.y < entry.min.y ||
                earlier.min.y > entry.max.y)
                continue;
            // States A, B, A, each overlapping the one before, get layers 0, 1, 2 and stay put; if
            // the last overlaps neither, it gets 0 and joins the first.
            entry.layer = std::max(entry.layer, earlier.layer + (earlier.state == entry.state ? 0 : 1));
        }
        entries_.push_back(entry);
    }
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.state != b.state) return a.state < b.state;
        return a.index < b.index;
    };
    if (std::ranges::is_sorted(entries_, before)) return;
    std::ranges::sort(entries_, before);
    ordered_.clear();
    // The indices refer to the old order, so the result is gathered apart before the items are
    // overwritten.
    for (const Entry& entry : entries_)
        ordered_.push_back(items[entry.index]);
    std::ranges::copy(ordered_, items.begin());
}

} // namespace Engine::UI
