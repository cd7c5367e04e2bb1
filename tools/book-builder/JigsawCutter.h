#pragma once

#include "foundation/data/Map.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace BookBuilder {

// Cuts a jigsaw for the player's jigsaw popup: interlocking pieces over a board (1024 x 768 board units unless told
// otherwise), each a quad whose outline and edge shading lie in an atlas of masks, and the data file that places
// them. The picture itself is not needed: the pieces read it through their second texture coordinates.
//
// The recipe's keys: "columns", "rows" (at least 1, at most 32), "seed" (the tabs' draw), "board" ([width, height]),
// "resolution" (atlas pixels per board unit, 0.5) and "atlas_size" (the atlases' side in pixels, 1024).
// Outputs, named as the book's assets: "jigsaw/NAME/data.bor" and the atlases "jigsaw/NAME/0.png", "1.png", ...
struct JigsawCut {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    std::int32_t atlasCount = 0;
};

// False, with the reason, for a recipe that cannot be cut.
bool CutJigsaw(const std::string& name, const DataTree::Map& spec, JigsawCut& cut, std::string& error);

} // namespace BookBuilder
