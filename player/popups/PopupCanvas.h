#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>

namespace Engine {
class Material;
class Object;
namespace UI {
class Canvas;
}
} // namespace Engine

namespace BookPlayer {
class Player;
class Scene;
} // namespace BookPlayer

namespace BookPlayer::Popups {

namespace Jigsaw {
class Jigsaw;
}
namespace MatchGame {
class MatchGame;
}
namespace Pipe {
class Pipe;
}
namespace Maze {
class Maze;
}

// The player's holder of the mini-game boards: one world-space canvas on the popup layer, centred on the world origin
// where popup cameras look, with one board object per game below it. Each board is inactive until a popup activates
// it, serves every popup of its kind in turn, and holds its own link to the player. Built once with the player's
// scene and destroyed with it.
//
// Canvas units: 1536 of them are the height that a popup camera shows at zoom 1 (twice its orthographic size of
// 17.5 world units), so the 4:3 window of a popup is about 1697 x 1273 units.
class PopupCanvas : public Engine::Behaviour {
public:
    static constexpr float UNITS_HIGH = 1536.0f;
    static constexpr float WORLD_UNITS_HIGH = 35.0f;
    // World units per canvas unit.
    static constexpr float WORLD_SCALE = WORLD_UNITS_HIGH / UNITS_HIGH;

    Engine::Handle<Jigsaw::Jigsaw> jigsaw;
    Engine::Handle<MatchGame::MatchGame> matchGame;
    Engine::Handle<Pipe::Pipe> pipe;
    Engine::Handle<Maze::Maze> maze;
    Engine::Handle<Engine::UI::Canvas> canvas;
    // What board graphics draw with: clipped to the popup's window. Shared; graphics copy it.
    std::shared_ptr<Engine::Material> boardMaterial;

    // Turns the holder into the canvas and makes its boards below it.
    static PopupCanvas& Build(Engine::Object& holder, Player& player);

    // Pointers reach the boards through the camera of the popup scene about to show.
    void Prepare(const Scene& popupScene);
    // Every board goes inactive.
    void Hide();
};

} // namespace BookPlayer::Popups
