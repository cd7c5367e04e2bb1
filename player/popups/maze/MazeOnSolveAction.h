#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// A maze hook: its "In" exit fires whenever a hero newly touches the target node's "solve" entity or a copy of it,
// whether the action was started or not.
class MazeOnSolveAction : public BaseAction {};

} // namespace BookPlayer::Actions
