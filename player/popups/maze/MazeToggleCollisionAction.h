#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Switches the target node's maze entity into the maze's blocking and contact tests when started, and out of them
// when stopped. Copies of an obstacle block as their source does but are touched by their own flag, which stays on.
class MazeToggleCollisionAction : public BaseAction {
public:
    void Start() override;
    void Stop() override;

private:
    void SetCollision(bool enabled) const;
};

} // namespace BookPlayer::Actions
