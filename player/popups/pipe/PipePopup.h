#pragma once

#include "player/popups/BasePopup.h"

#include <memory>

namespace Engine {
class AudioClip;
class Texture;
} // namespace Engine

namespace BookPlayer {
class RenderOrder;
}

namespace BookPlayer::Popups {

// The rotating-tile puzzle of a popup scene (data "popup" = "pipe"): a picture cut into a grid of tiles, each turned
// by a random number of quarter turns; a tap turns a tile a further quarter, and the picture is whole again when every
// tile stands upright. It registers the scene's picture and sounds and drives the player's one tile board.
//
// Scene data: "image", "columns", "rows", "width", "height" (the board, at most 1024 x 768), "empty_cells" (tiles
// that never turn, numbered from 1 row by row from the bottom row), "victory_audio", "match_audio", "rotation_audio".
class PipePopup : public BasePopup {
public:
    // Below the popup scene's own objects.
    static constexpr int RENDER_ORDER = 5;

    // Filled as the player loads the scene's assets.
    std::shared_ptr<Engine::Texture> image;
    std::shared_ptr<Engine::AudioClip> victoryAudio;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    std::shared_ptr<Engine::AudioClip> rotationAudio;
    // Takes part in the render order while the popup is enabled; it orders the tile board's canvas.
    std::unique_ptr<RenderOrder> renderOrder5;

    PipePopup();
    PipePopup(const PipePopup&) = delete;
    PipePopup& operator=(const PipePopup&) = delete;
    ~PipePopup() override;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace BookPlayer::Popups
