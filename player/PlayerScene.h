#pragma once

#include <string_view>

namespace Engine {
class Scene;
}

namespace BookPlayer {

class Player;

// The engine scene that holds the player: the player with its material pool, the host binding, and the mixer
// channels through which a book is heard.
class PlayerScene {
public:
    static constexpr std::string_view NAME = "Orv_Player";
    static constexpr std::string_view SCENE_GROUP = "Scene";
    static constexpr std::string_view POPUP_GROUP = "Popup";

    PlayerScene() = delete;

    // Fills the scene; the player is the behaviour of the object "Player".
    static Player& Build(Engine::Scene& scene);
    // Registers the scene's builder by its name.
    static void Register();
};

} // namespace BookPlayer
