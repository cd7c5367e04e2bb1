/*
 * Builds descriptions of 3D books, loads them, and lets tests probe the rendered pages and send
 * pointer input. Scene maps from ReadPage and PopUpPage name pictures that Description writes to
 * the fixture's folder, and Open loads the finished text and waits for rest. After that, Shot
 * takes a frame, and ColorOnPage projects a point of the book through the current camera to find
 * its pixel in that frame.
 */
#include "player/book3d/Book3DFixture.h"

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "foundation/tween/Tweens.h"
#include "player/assets/AssetsManager.h"
#include "player/book3d/Book.h"
#include "player/book3d/BookTemplate.h"
#include "player/book3d/CameraControl.h"
#include "player/book3d/Cover.h"

#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>

namespace Testing {
namespace {

// Any two of these differ by at least 80 in some channel; the closest are the third and sixth,
// with green 80 against 160. Indexes wrap, so page 6 looks like page 0. PageColor relies on the
// six-digit form after the hash sign.
constexpr std::array<const char*, 6> PAGE_COLORS{"#d02828", "#28a040", "#2850d0", "#d0a020", "#a028b0", "#20a0a0"};

std::string Picture(int index, bool left) {
    // Outer half coloured, spine half white: a left picture is coloured on its left, a right one on its right.
    const char* outer = PAGE_COLORS[static_cast<std::size_t>(index) % PAGE_COLORS.size()];
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="96">)"
                       R"(<rect width="64" height="96" fill="#ffffff"/><rect x="{}" width="32" height="96" fill="{}"/>)"
                       R"(</svg>)",
                       left ? 0 : 32, outer);
}

} // namespace

Book3DFixture::Book3DFixture(glm::ivec2 screen) : PlayerFixture(screen) {
}

Engine::Color32 Book3DFixture::PageColor(int index) {
    const std::string hex = PAGE_COLORS[static_cast<std::size_t>(index) % PAGE_COLORS.size()];
    const auto channel = [&](int at) {
        return static_cast<std::uint8_t>(std::strtol(hex.substr(static_cast<std::size_t>(at), 2).c_str(), nullptr, 16));
    };
    // The offsets skip the hash sign and take two digits each: page 0, #d02828, gives 208, 40, 40.
    return {channel(1), channel(3), channel(5), 255};
}

// Index 2 gives the name page-2 and the pictures left2 and right2, so Description needs pages of
// at least 3. The nodes go inside the brackets as they are, already separated by commas.
std::string Book3DFixture::ReadPage(int id, int index, const std::string& extra, const std::string& nodes) {
    return fmt::format(R"({{"id": {}, "type": "read_page", "name": "page-{}", {} "left_page": "left{}",
        "right_page": "right{}", "actions": [], "nodes": [{}]}})",
                       id, index, extra, index, index, nodes);
}

std::string Book3DFixture::PopUpPage(int id, int index, const std::string& nodes) {
    return fmt::format(R"({{"id": {}, "type": "scene3d", "name": "page-{}", "left_page": "left{}",
        "right_page": "right{}", "actions": [], "nodes": [{}]}})",
                       id, index, index, index, nodes);
}

// The pictures are written here, so the text has to be built before the book is loaded.
// extraPictures follows the generated entries with its own leading comma, so using it needs at
// least one page.
std::string Book3DFixture::Description(const std::vector<std::string>& scenes, int pages, const std::string& project,
                                       const std::string& more, const std::string& extraPictures) {
    std::string pictures;
    for (int index = 0; index < pages; ++index) {
        for (const bool left : {true, false}) {
            const std::string name = fmt::format("{}{}", left ? "left" : "right", index);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before anything loads it.
            std::ofstream(folder.Path() / (name + ".svg")) << Picture(index, left);
            if (!pictures.empty()) pictures += ",";
            pictures +=
                fmt::format(R"("{}": {{"svg": "{}.svg", "width": 64, "height": 96, "format": "png"}})", name, name);
        }
    }
    std::string list;
    for (const auto& scene : scenes) {
        if (!list.empty()) list += ",";
        list += scene;
    }
    // Doubled braces come out as single ones. The last field stands after the project's closing
    // brace, so it adds to the outer map and not to the project.
    return fmt::format(
        R"({{"pictures": {{{}{}}}, "project": {{"uuid": "book-3d", "type": "3d", {} "scenes": [{}]}}{}}})", pictures,
        extraPictures, project, list, more);
}

// Needs a loaded 3D book, as do Cover and Camera, which go through it.
FlipBook::Book& Book3DFixture::Book3D() {
    return *Player().flipBook;
}

FlipBook::Cover& Book3DFixture::Cover() {
    return *Book3D().cover;
}

FlipBook::CameraControl& Book3DFixture::Camera() {
    return *Book3D().cameraControl;
}

// A failed assertion leaves only this function; the calling test goes on with the failure
// recorded.
void Book3DFixture::Open(const std::string& description) {
    ASSERT_TRUE(Load(Book(description)).completed);
    ASSERT_TRUE(SettleBook());
}

bool Book3DFixture::SettleBook(double seconds) {
    // The scene's sound fading back in after a change belongs to the change.
    static const std::array<std::string, 1> FADES{"sceneVolume"};
    return RunUntil(
        [this] {
            // Both pointers are fetched anew at each check, so a book that appears during the wait
            // is seen. A null one counts as at rest.
            const auto* assets = Player().assetsManager.Get();
            const FlipBook::Book* book = Player().flipBook.Get();
            return !Player().loading && !Player().busy && (!assets || !assets->Loading()) && !Tween::IsRunning(FADES) &&
                   (!book || (!book->Processing() && !book->Flipping() && !book->CoverFlipping() &&
                              book->cameraControl->cameraMoving == 0));
        },
        seconds);
}

// Runs one frame first, so earlier changes are drawn and time moves on by that frame. If no frame
// can be read, the result is a default image.
Engine::Image Book3DFixture::Shot() {
    Frames(1);
    auto frame = Runtime().GetGraphics()->ReadFrame();
    return frame ? *frame : Engine::Image();
}

glm::vec2 Book3DFixture::ScreenOf(glm::vec3 world) {
    const glm::vec3 screen = Camera().rayCamera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

glm::vec3 Book3DFixture::OnPage(float x, float y) {
    // The top pages stand about a tenth of the book's unit above the boards.
    constexpr float PAGE_HEIGHT = 0.15f;
    // The book's y becomes the world's z, with the page height between them; the scale applies
    // before the book's position is added.
    return FlipBook::BookTemplate::BOOK_POSITION + glm::vec3(x, PAGE_HEIGHT, y) * FlipBook::BookTemplate::BOOK_SCALE;
}

Engine::Color32 Book3DFixture::ColorOnPage(const Engine::Image& shot, float x, float y) {
    // Projected with the camera as it is now, so the shot has to come from the same camera pose.
    const glm::vec2 at = ScreenOf(OnPage(x, y));
    return shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
}

void Book3DFixture::Press(glm::vec2 at) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
    // The frame after each event lets the player handle it before the next one arrives.
    Frames(1);
}

void Book3DFixture::Move(glm::vec2 at) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Move, 0, at});
    Frames(1);
}

void Book3DFixture::Release(glm::vec2 at) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
    Frames(1);
}

// From x 0 to 40 in 4 steps, the moves land on 10, 20, 30 and 40 and the release comes at 40,
// taking 6 frames with the press. With no steps, the release follows the press directly.
void Book3DFixture::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    Press(from);
    for (int step = 1; step <= steps; ++step)
        Move(from + ((to - from) * (static_cast<float>(step) / static_cast<float>(steps))));
    Release(to);
}

// Alpha is not compared. With a tolerance of 40, a red of 208 matches 170 but not 160.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace Testing
