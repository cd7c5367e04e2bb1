/*
 * Raises isActive while the action runs; the maze hero's contact hooks read this flag.
 */
#include "player/popups/maze/MazeOnCollisionAction.h"

namespace BookPlayer::Actions {

void MazeOnCollisionAction::Start() {
    BaseAction::Start();
    isActive = true;
}

void MazeOnCollisionAction::StopPlaying() {
    isActive = false;
    BaseAction::StopPlaying();
}

} // namespace BookPlayer::Actions
