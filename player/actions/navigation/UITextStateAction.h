#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Relays the state of a page text: "Collapsed" and "Expanded" when the reader folds or unfolds it, "Complete" when
// its text animation ends. Page texts that raise these are not made by this player yet, so the action fires only
// its "Start".
class UITextStateAction : public BaseAction {
public:
    void Start() override { InvokeRelations("Start"); }
};

} // namespace BookPlayer::Actions
