#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Replays the current scene (or the open popup) a moment after its start, once the delivery that started it has
// run to its end. It fires nothing.
class ResetSceneAction : public BaseAction {
public:
    static constexpr float DELAY_SECONDS = 0.001f;

    void Start() override;
};

} // namespace BookPlayer::Actions
