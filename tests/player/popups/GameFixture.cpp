/*
 * Drives a popup game the way a player would: it loads a one-page book whose opener leads to the
 * popup, taps and drags by pixel, and reads the outcome from two counters. A test calls LoadGame
 * first, then OpenPopup, and after that turns world points into pixels with Screen and feeds them
 * to Press, MoveTo, Release, Tap or Drag. Each of these input steps runs the frames it needs, so
 * the game has seen the event on return.
 */
#include "player/popups/GameFixture.h"

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "player/actions/flow/CounterAction.h"
#include "player/components/CameraComponent.h"
#include "player/hud/HUD.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/ui/PopupButton.h"
#include "player/ui/PopupButtons.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

namespace Testing {

// The pieces are pasted into JSON, so none may bring a leading or trailing comma. popupFields must
// not be empty, because a comma follows it in any case; assets, nodes and actions may be. The
// template itself uses ids 1, 2, 10, 11, 20 and 990 to 993, so the pieces need other ones.
// Finishing the tap on node 11 starts action 991, which opens the popup; its Close output feeds
// counter 992 and its Complete output counter 993.
void GameFixture::LoadGame(std::string_view popupFields, std::string_view assets, std::string_view nodes,
                           std::string_view actions) {
    const std::string description = fmt::format(R"({{{} "project": {{"uuid": "games", "scenes": [
        {{"id": 1, "type": "scene2d", "name": "page", "actions": [
            {{"type": "TapTween", "id": 990, "autostart": true, "objects": [11],
              "relations": [{{"out": "Complete", "action": 991, "in": "Start"}}]}},
            {{"type": "Popup", "id": 991, "scene": 2, "relations": [{{"out": "Close", "action": 992, "in": "Start"}},
                                                                 {{"out": "Complete", "action": 993, "in": "Start"}}]}},
            {{"type": "Counter", "id": 992}}, {{"type": "Counter", "id": 993}}],
          "nodes": [{{"id": 10, "position": [0, 0, -10], "components": {{"camera": {{"background": "#203040"}}}}}},
                    {{"id": 11, "name": "opener", "position": [16, -11, 0], "picture": "opener", "width": 4,
                      "height": 4}}]}},
        {{"id": 2, "type": "popup", "name": "game", "popup-button": "game-button", "actions": [{}], {},
          "nodes": [{{"id": 20, "position": [0, 0, -10], "components": {{"camera": {{}}}}}}{}{}]}}]}}}})",
                                                assets.empty() ? "" : std::string(assets) + ",", actions, popupFields,
                                                nodes.empty() ? "" : ", ", nodes);
    const LoadOutcome outcome = Load(Book(description));
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(Settle());
}

// The row of buttons is keyed by scene id, and 2 is the popup's. A missing HUD, row or button
// reads as not passed.
bool GameFixture::ButtonPassed() {
    const BookPlayer::HUD* hud = Player().hud.Get();
    const BookPlayer::UI::PopupButtons* row = hud ? hud->popupButtons.Get() : nullptr;
    // Without a row the iterator is only a placeholder; the return line tests row first and so
    // never compares it.
    const auto found = row ? row->buttons.find(2) : decltype(row->buttons)::const_iterator{};
    return row && found != row->buttons.end() && found->second && found->second->Passed();
}

BookPlayer::Scene& GameFixture::Popup() {
    return *Player().project->scenes.at(1);
}

Engine::Camera& GameFixture::PopupCamera() {
    return *Popup().sceneCamera->renderCamera;
}

void GameFixture::OpenPopup() {
    // A tap on the page's opener, as a child opens the game.
    BookPlayer::Scene& page = *Player().project->scenes.at(0);
    const Engine::Camera& camera = *page.sceneCamera->renderCamera;
    // Uses the page's camera, as the popup is not open yet; Screen goes through the popup's camera
    // and would not suit this point.
    const glm::vec3 opener = camera.WorldToScreenPoint(Player().project->ReferencedNode(11)->GetTransform().Position());
    Tap({opener.x, opener.y});
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Player().GetCurrentPopup(), &Popup());
}

// Gives -1 if the action is missing or is no counter, which keeps a broken book apart from a popup
// that has not closed yet (0).
int GameFixture::Closes() {
    const auto counter =
        std::dynamic_pointer_cast<BookPlayer::Actions::CounterAction>(Player().project->ReferencedAction(992));
    return counter ? counter->Value() : -1;
}

// Counts the popup's Complete output, separately from Close, so a game that is left unfinished can
// be told from one that is won.
int GameFixture::Wins() {
    const auto counter =
        std::dynamic_pointer_cast<BookPlayer::Actions::CounterAction>(Player().project->ReferencedAction(993));
    return counter ? counter->Value() : -1;
}

glm::vec2 GameFixture::Screen(glm::vec3 world) {
    const glm::vec3 pixel = PopupCamera().WorldToScreenPoint(world);
    return {pixel.x, pixel.y};
}

void GameFixture::Press(glm::vec2 pixel) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, pixel});
    Frames(1);
}

void GameFixture::MoveTo(glm::vec2 pixel) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Move, 0, pixel});
    Frames(1);
}

void GameFixture::Release(glm::vec2 pixel) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, pixel});
    Frames(1);
}

void GameFixture::Tap(glm::vec2 pixel) {
    Press(pixel);
    Release(pixel);
}

// Moves in equal steps, one per frame, and the last step lands exactly on the target before the
// release. From x = 10 to x = 30 in 4 frames the moves go to 15, 20, 25 and 30. With 0 frames the
// loop is skipped, and press and release follow each other directly.
void GameFixture::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    Press(from);
    for (int i = 1; i <= frames; ++i)
        MoveTo(from + ((to - from) * (static_cast<float>(i) / static_cast<float>(frames))));
    Release(to);
}

void GameFixture::Seconds(double seconds) {
    Frames(static_cast<int>(std::ceil(seconds * 60.0)));
}

// Runs one more frame so that the picture shows the latest state. If no frame can be read, the
// result is an empty image.
Engine::Image GameFixture::Shot(std::string_view name) {
    Frames(1);
    auto frame = Runtime().GetGraphics()->ReadFrame();
    if (!frame) return {};
    const char* folder = std::getenv("STORYSHELF_SHOTS");
    // A file is written only when the shot has a name and the variable is set. The folder must
    // already exist, as opening the stream does not create it.
    if (!name.empty() && folder) {
        const auto bytes = frame->EncodePng();
        std::ofstream out(std::filesystem::path(folder) / fmt::format("{}.png", name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return *frame;
}

} // namespace Testing
