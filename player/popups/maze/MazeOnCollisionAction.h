#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// A maze hook: while it is active, its "In" exit fires when a hero starts touching the maze entity of the target node
// (or a copy of it), and "Out" when the hero stops touching it. Started, it is active; stopped, completed or reset,
// it is not.
class MazeOnCollisionAction : public BaseAction {
public:
    bool isActive = false;

    void Start() override;
    void StopPlaying() override;
};

} // namespace BookPlayer::Actions
