#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <memory>

namespace BookPlayer::Actions {

// Completes `time` seconds of game time after its start; a new start begins the wait again. The wait carries the
// scene's action tag, so it stands still while a popup is open and ends when the scene stops.
class TimerAction : public BaseAction {
public:
    // The running wait, or none.
    std::shared_ptr<Tween::Base> tween;

    void Start() override;
    void StopPlaying() override;

private:
    void TimeIsUp();
};

} // namespace BookPlayer::Actions
