/*
 * Checks the grid size that scene data asks for before a game builds its board.
 */
#include "player/popups/GameGrid.h"

#include "engine/core/Log.h"

namespace BookPlayer::Popups {

std::optional<GameGrid> GameGrid::Checked(std::string_view game, std::int32_t columns, std::int32_t rows) {
    // The upper bound also keeps Cells() from overflowing: at most 64 x 64 = 4096.
    if (columns >= 1 && rows >= 1 && columns <= MAX_SIDE && rows <= MAX_SIDE) return GameGrid{columns, rows};
    Engine::Log::Warning("{}: a grid of {} x {} cells cannot be played (1 to {} a side); no board is shown", game,
                         columns, rows, MAX_SIDE);
    return std::nullopt;
}

} // namespace BookPlayer::Popups
