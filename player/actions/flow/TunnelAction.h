#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// A junction of the graph: every start passes straight through to "Start" and "Complete".
class TunnelAction : public BaseAction {
public:
    void Start() override {
        InvokeRelations("Start");
        Complete();
    }
};

} // namespace BookPlayer::Actions
