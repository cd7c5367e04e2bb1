#pragma once

#include "player/popups/BasePopup.h"

#include <memory>

namespace Engine {
class Texture;
}

namespace BookPlayer::Popups {

// The maze of a popup scene (data "popup" = "maze"): the scene's nodes with maze entities move on a grid of cells over
// a background picture, and the child steers the hero to a way out. It registers the picture and hands the scene data
// to the player's one maze board.
//
// Scene data: "image", "columns", "rows", "map" (cell number lists: "way" the heroes' and trails' walkable cells,
// "in" their spawn points, "out" the way out, and a node's reference id the cells of that node's entity) and
// "joystick" (the hero may also be steered by strokes anywhere on the screen).
class MazePopup : public BasePopup {
public:
    std::shared_ptr<Engine::Texture> image;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;
};

} // namespace BookPlayer::Popups
