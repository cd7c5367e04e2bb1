#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// A container of actions; the only kind whose auto-start reaches its children.
class GroupAction : public BaseAction {
protected:
    [[nodiscard]] bool AutoStartsChildren() const override { return true; }
};

} // namespace BookPlayer::Actions
