#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace BookPlayer::Popups {

// The grid of a game whose scene data gives columns and rows (match pairs, rotating tiles, maze). Cells are numbered
// from 0, row by row from the bottom row.
struct GameGrid {
    // More cells a side than any board can show; larger data is refused rather than built.
    static constexpr std::int32_t MAX_SIDE = 64;

    std::int32_t columns = 0;
    std::int32_t rows = 0;

    // The grid, or none after one warning naming the game when a side is below 1 or above MAX_SIDE: the game then
    // shows no board, and its popup can still be closed.
    [[nodiscard]] static std::optional<GameGrid> Checked(std::string_view game, std::int32_t columns,
                                                         std::int32_t rows);

    [[nodiscard]] std::int32_t Cells() const { return columns * rows; }
    [[nodiscard]] bool Contains(std::int64_t cell) const { return cell >= 0 && cell < Cells(); }
};

} // namespace BookPlayer::Popups
