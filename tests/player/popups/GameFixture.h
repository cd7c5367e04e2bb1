#pragma once

#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "player/PlayerFixture.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

namespace BookPlayer {
class Scene;
}

namespace Engine {
class Camera;
}

namespace Testing {

// A book of one page and one popup scene of a game, opened over the page; input through the platform's pointer path.
class GameFixture : public PlayerFixture {
protected:
    explicit GameFixture(glm::ivec2 screen = {160, 120}) : PlayerFixture(screen) {}

    // Builds and loads a book whose popup scene (id 2) carries `popupFields` (JSON members: "popup" and its data),
    // a camera node and `nodes`, and `actions`; `assets` are further members of the description (pictures, sounds,
    // data, files).
    void LoadGame(std::string_view popupFields, std::string_view assets = "", std::string_view nodes = "",
                  std::string_view actions = "");
    // Taps the page's opener, whose popup action shows the popup, and runs frames until it has slid in and started.
    void OpenPopup();
    // How often the page's popup action has fired its exit "Close", and its "Complete" (the game won).
    [[nodiscard]] int Closes();
    [[nodiscard]] int Wins();
    [[nodiscard]] BookPlayer::Scene& Popup();
    // Whether the HUD's button of the popup shows it won.
    [[nodiscard]] bool ButtonPassed();
    [[nodiscard]] Engine::Camera& PopupCamera();

    // Where a world point shows, in screen pixels from the bottom left.
    [[nodiscard]] glm::vec2 Screen(glm::vec3 world);
    [[nodiscard]] glm::vec2 Screen(const Engine::Object& object) { return Screen(object.GetTransform().Position()); }
    // A press and a release one frame later, each delivered in a frame of its own.
    void Tap(glm::vec2 pixel);
    // A press, moves spread over `frames` frames, and a release.
    void Drag(glm::vec2 from, glm::vec2 to, int frames = 12);
    void Press(glm::vec2 pixel);
    void MoveTo(glm::vec2 pixel);
    void Release(glm::vec2 pixel);
    // Runs frames for that many seconds of the stepped clock.
    void Seconds(double seconds);

    // The next frame as drawn; saved as NAME.png in the folder that STORYSHELF_SHOTS names, when it names one.
    Engine::Image Shot(std::string_view name = "");
};

} // namespace Testing
