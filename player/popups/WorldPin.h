#pragma once

#include "engine/core/Behaviour.h"

#include <optional>

namespace BookPlayer::Popups {

// Keeps a board of the popup canvas where the popup's camera rests while the canvas follows that camera: so the board
// slides in and out with its popup instead of standing still on the screen. Given a world scale, it keeps the board
// centred on the world's origin instead, at that many world units per board unit whatever the camera's zoom, so that
// the maze's cells and the scene's entities meet. Runs after the camera has moved and before the canvas follows it.
class WorldPin : public Engine::Behaviour {
public:
    // World units per board unit; none keeps the canvas's own scale.
    std::optional<float> worldScale;

    void LateUpdate() override;
};

} // namespace BookPlayer::Popups
