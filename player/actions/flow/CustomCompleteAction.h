#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Takes a popup game's win while it is active: the popup stays open and this action completes instead, so that
// the page's graph decides what follows. Active from its start until it is stopped; completing or resetting it
// leaves it active.
class CustomCompleteAction : public BaseAction {
public:
    bool isActive = false;

    void Start() override {
        InvokeRelations("Start");
        isActive = true;
    }
    void Stop() override {
        BaseAction::Stop();
        isActive = false;
    }
};

} // namespace BookPlayer::Actions
