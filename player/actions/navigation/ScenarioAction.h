#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Chooses the scenes that make up the book: every scene it names ("objects") is enabled and every other one
// disabled, the rating scenes aside, and the page list is built again. Without names it only fires "Start".
class ScenarioAction : public BaseAction {
public:
    void Start() override;
};

} // namespace BookPlayer::Actions
