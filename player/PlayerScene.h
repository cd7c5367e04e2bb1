#pragma once

#include <string_view>

namespace Engine {
class Scene;
}

namespace BookPlayer {

class HUD;
class Player;

// The engine scene that holds the player: the player with its material pool, the host binding, the mixer channels
// through which a book is heard, and the overlay of the screen page turn.
class PlayerScene {
public:
    static constexpr std::string_view NAME = "Orv_Player";
    static constexpr std::string_view SCENE_GROUP = "Scene";
    static constexpr std::string_view POPUP_GROUP = "Popup";
    // The page turn's overlay draws over every camera of a book, at the player's overlay height.
    static constexpr float OVERLAY_CAMERA_DEPTH = 90.0f;
    static constexpr float OVERLAY_HEIGHT = 1536.0f;
    static constexpr std::string_view PAGE_SHADOW = "player/page-curl-shadow.png";
    static constexpr std::string_view PAGE_SOUND = "sounds/player/page-flip.wav";
    static constexpr std::string_view HINT_GROUND = "player/hint-ground.png";
    static constexpr std::string_view HINT_BORDER = "player/hint-border.png";
    static constexpr std::string_view BAR_TRACK = "ui/progress-track.png";
    static constexpr std::string_view BAR_FILL = "ui/progress-fill.png";
    // The overlays' canvases, 2048 x 1536 units matched by height; the popups' over the pages'.
    static constexpr float HUD_WIDTH = 2048.0f;
    static constexpr int HUD_SORTING_ORDER = 10;
    static constexpr int POPUP_HUD_SORTING_ORDER = 20;
    // Of the page under an open popup.
    static constexpr float POPUP_DIMMING = 0.5f;

    PlayerScene() = delete;

    // Fills the scene; the player is the behaviour of the object "Player".
    static Player& Build(Engine::Scene& scene);
    // Registers the scene's builder by its name.
    static void Register();

private:
    static void BuildScreenFlip(Player& player);
    // The pages' overlay has the loading bar, the fade and the popup buttons; both have a hint.
    static HUD& BuildHud(Player& player, const char* name, int sortingOrder, bool pages);
    static void BuildPopupCanvas(Player& player);
};

} // namespace BookPlayer
