#pragma once

#include "player/popups/BasePopup.h"

namespace BookPlayer::Popups {

// A popup without a game: its scene's own actions end it.
class CustomPopup : public BasePopup {};

} // namespace BookPlayer::Popups
