#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Fires "Out" whenever a sender dispatches to it while it listens: from its start (or, when it auto-starts, from
// the moment its scene is shown) until it is stopped.
class DispatcherAction : public BaseAction {
public:
    bool active = false;

    void Awake() override;
    void Start() override;
    void StopPlaying() override { active = false; }
    void Dispatch();
};

} // namespace BookPlayer::Actions
