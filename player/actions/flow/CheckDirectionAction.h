#pragma once

#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>

namespace BookPlayer::Actions {

// Tells which way its target moved since the previous start: "Right" or "Left", then "Up" or "Down", or "None",
// then "Start". The first start after arming (or after a halt) only takes note of where the target stands.
class CheckDirectionAction : public BaseAction {
public:
    // World position at the previous start.
    glm::vec3 position{0.0f};
    bool hasPosition = false;

    void Start() override;
    void StopPlaying() override { hasPosition = false; }
};

} // namespace BookPlayer::Actions
