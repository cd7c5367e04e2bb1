#pragma once

namespace BookPlayer {
class Player;
class PopupCanvas;
} // namespace BookPlayer

namespace BookPlayer::Popups {

// Makes the four mini-game boards in the popup canvas's window, each inactive, and hands them to the canvas.
void BuildGameBoards(PopupCanvas& canvas, Player& player);

} // namespace BookPlayer::Popups
