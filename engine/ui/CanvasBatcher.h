#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

namespace Engine::UI {

// Orders a canvas's draw items so that those that draw the same way stand together, where the renderer merges them
// into one draw, while whatever overlaps keeps its order. Each item goes on the lowest layer that lies above every
// earlier item it overlaps that draws differently, and not below one that draws the same way; the items are then
// taken layer by layer, those of one state together, each state's in hierarchy order. Items that do not overlap
// cover different pixels, so the picture stays the same: the shelf's twenty covers, titles and badges, drawn one
// book after another, become a draw for each cover and one for all of each kind of the rest. Overlap is tested on
// the items' bounds in the canvas's plane; an item that stands out of the plane keeps its place among all the others.
// Keeps its scratch between frames, so that a steady frame allocates nothing.
class CanvasBatcher {
public:
    // Canvas units by which bounds are widened before they are tested, so that neighbours that only touch, give or
    // take rounding, count as overlapping.
    static constexpr float OVERLAP_MARGIN = 0.01F;

    void Order(std::span<DrawItem> items, const glm::mat4& worldToCanvas);

private:
    struct Entry {
        glm::vec2 min;
        glm::vec2 max;
        std::uint64_t state;
        int layer;
        std::uint32_t index;
    };

    std::vector<Entry> entries_;
    std::vector<DrawItem> ordered_;
};

} // namespace Engine::UI
