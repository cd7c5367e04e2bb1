#pragma once

#include "engine/render/Image.h"
#include "player/PlayerFixture.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace FlipBook {
class Book;
class CameraControl;
class Cover;
} // namespace FlipBook

namespace Testing {

// The player with a 3D book. Every page picture has a coloured outer half and a white half at the spine, each page
// its own colour, so that a probe tells which page shows and whether it is mirrored. Pointer input goes through
// the platform, in screen pixels (origin bottom left), one event a frame.
class Book3DFixture : public PlayerFixture {
protected:
    explicit Book3DFixture(glm::ivec2 screen = {192, 108});

    // The outer colour of page `index` (0, 1, ...): left and right pictures share it.
    static Engine::Color32 PageColor(int index);
    // A read page showing the pictures of page `index`; `extra` is more of the scene map, ending in a comma.
    static std::string ReadPage(int id, int index, const std::string& extra = "", const std::string& nodes = "");
    // A pop-up scene showing the pictures of page `index`, with the given nodes.
    static std::string PopUpPage(int id, int index, const std::string& nodes);
    // A 3D book with these scene maps and pictures for `pages` pages; `project` is more of the project map, ending
    // in a comma, `more` more of the description's own map and `pictures` more of its pictures, each beginning with
    // one.
    std::string Description(const std::vector<std::string>& scenes, int pages, const std::string& project = "",
                            const std::string& more = "", const std::string& pictures = "");

    FlipBook::Book& Book3D();
    FlipBook::Cover& Cover();
    FlipBook::CameraControl& Camera();

    // Loads the book, and runs until its first page lies open and everything rests.
    void Open(const std::string& description);
    // Runs frames until no switch, load, turn, camera move or fade of the scene's sound runs.
    bool SettleBook(double seconds = 30.0);
    // The last finished frame.
    Engine::Image Shot();
    // Where a world point shows, in pixels.
    [[nodiscard]] glm::vec2 ScreenOf(glm::vec3 world);
    // A world point on the open book's top page, in the book's own x (-3.25 to 3.25) and y (far 2.25, near
    // -2.25).
    [[nodiscard]] glm::vec3 OnPage(float x, float y);
    // The colour that the book shows there.
    [[nodiscard]] Engine::Color32 ColorOnPage(const Engine::Image& shot, float x, float y);

    void Press(glm::vec2 at);
    void Move(glm::vec2 at);
    void Release(glm::vec2 at);
    // Presses, moves in `steps` frames and releases.
    void Drag(glm::vec2 from, glm::vec2 to, int steps);
};

// Close in colour, channel by channel, within the tolerance (pictures differ a little between processors).
[[nodiscard]] bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 40);

} // namespace Testing
