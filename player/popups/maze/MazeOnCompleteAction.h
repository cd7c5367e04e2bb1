#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// A maze hook: on the win the board completes every one of these of its scene, active or not, instead of closing
// the popup; their "Complete" exits decide what follows.
class MazeOnCompleteAction : public BaseAction {};

} // namespace BookPlayer::Actions
