#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Books carry it as a place holder in their graphs; it does what every action does and nothing more.
class VideoAction : public BaseAction {};

} // namespace BookPlayer::Actions
