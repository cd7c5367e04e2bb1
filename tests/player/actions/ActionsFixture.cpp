/*
 * Writes books as JSON text, opens them in the player and works them with pointer events.
 * Pictures, flip books and pages are strings that nest into each other, and Open loads the
 * finished description and waits until the page can be seen. Watch, NodeOf, SceneOf and ScreenOf
 * look into the loaded project, so they come after Open. Each pointer step injects its event and
 * then runs a frame, so a gesture also costs playing time that a test has to count.
 */
#include "player/actions/ActionsFixture.h"

#include "engine/core/Object.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/text/TextMesh.h"
#include "player/components/CameraComponent.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"
#include "player/switch/ScreenFadeEffect.h"

#include <fmt/format.h>
#include <utility>

namespace Testing {

// The scenes are one string of JSON objects with commas between them, put into the list as it is.
// Doubled braces are literal braces to fmt.
std::string ActionsFixture::Description(const std::string& scenes) {
    return fmt::format(R"({{"pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}},
                                         "blue": {{"color": "#0000ff", "width": 4, "height": 4, "format": "png"}}}},
        "project": {{"uuid": "actions", "scenes": [{}]}}}})",
                       scenes);
}

// The camera's id is ten times the page's, so page 1 has camera 10 and page 2 has camera 20;
// further nodes need other ids. Commas go in only where further nodes follow, and a popup gets one
// more key.
std::string ActionsFixture::Page(int id, const std::string& actions, const std::string& nodes, std::string_view type) {
    return fmt::format(R"({{"id": {}, "type": "{}", {} "actions": [{}], "nodes": [
        {{"id": {}, "name": "camera-{}", "position": [0, 0, -10],
          "components": {{"camera": {{"projection": "orthographic"}}}}}}{}{}]}})",
                       id, type, type == "popup" ? R"("popup": "custom",)" : "", actions, id * 10, id,
                       nodes.empty() ? "" : ", ", nodes);
}

// Further keys go in after the height, without a leading comma, since one is added when there are
// any.
std::string ActionsFixture::Picture(int id, std::string_view name, glm::vec3 position, float size,
                                    std::string_view extra) {
    return fmt::format(R"({{"id": {}, "name": "{}", "position": [{}, {}, {}], "picture": "red", "width": {},
                          "height": {}{}{}}})",
                       id, name, position.x, position.y, position.z, size, size, extra.empty() ? "" : ", ", extra);
}

std::string ActionsFixture::FlipBook(int id, std::string_view name, glm::vec3 position) {
    std::string frames;
    for (int i = 1; i <= 10; ++i) {
        // The frame number is the x of the two right-hand corners, so frame 3 is a blue quad from
        // x 0 to 3, drawn as two triangles.
        frames += fmt::format(R"({}{{"materials": [{{"key": "{}"}}], "vertices": [[0,0,0],[0,2,0],[{},2,0],[{},0,0]],
            "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}})",
                              i == 1 ? "" : ", ", i % 2 == 0 ? "red" : "blue", i, i);
    }
    return fmt::format(R"({{"id": {}, "name": "{}", "position": [{}, {}, {}],
                          "components": {{"frame_animation": {{"frames": [{}]}}}}}})",
                       id, name, position.x, position.y, position.z, frames);
}

// ASSERT macros return from the function they stand in, which is why this one returns nothing.
void ActionsFixture::Open(const std::string& scenes) {
    const LoadOutcome outcome = Load(Book(Description(scenes)));
    ASSERT_TRUE(outcome.completed) << "the book did not open";
    ASSERT_TRUE(Settle());
    // The switch is over before its fade has cleared the screen.
    Frames(static_cast<int>(BookPlayer::SceneSwitchEffects::ScreenFadeEffect::FADE_SECONDS * 60.0f) + 2);
}

// Needs the open project, whose reference table it writes to. The spy gets no keys and so no
// relations: it records what arrives and passes nothing on.
std::shared_ptr<Spy> ActionsFixture::Watch(int id, std::string name) {
    auto spy = std::make_shared<Spy>(journal, std::move(name));
    spy->id = id;
    spy->project = Player().project;
    Player().project->references[id] = BookPlayer::ProjectReference{nullptr, spy};
    return spy;
}

BookPlayer::Node& ActionsFixture::NodeOf(int id) {
    BookPlayer::Node* node = Player().project->ReferencedNode(id);
    EXPECT_TRUE(node) << "no node " << id;
    return *node;
}

BookPlayer::Scene& ActionsFixture::SceneOf(int id) {
    auto& entry = Player().project->references.at(id);
    auto* scene = dynamic_cast<BookPlayer::Scene*>(entry.object.Get());
    EXPECT_TRUE(scene) << "no scene " << id;
    return *scene;
}

Journal ActionsFixture::Take() {
    // Spies hold a reference to this very vector, so it is emptied in place and its lines are
    // moved out to the caller.
    return std::exchange(journal, {});
}

glm::vec2 ActionsFixture::ScreenOf(glm::vec3 world) {
    // An open popup comes before the page, so the points of a popup's nodes are seen through the
    // popup's own camera.
    BookPlayer::Scene* scene = Player().GetCurrentPopup() ? Player().GetCurrentPopup() : Player().GetCurrentScene();
    const Engine::Camera* camera = scene ? scene->sceneCamera->renderCamera.Get() : nullptr;
    EXPECT_TRUE(camera) << "no camera to see with";
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(0.0f);
}

// The pointer stays down afterwards until a Release with the same pointer number, which lets a
// test hold it or use several at once.
void ActionsFixture::Press(glm::vec2 pixel, int pointer) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, pointer, pixel});
    Frames(1);
}

void ActionsFixture::MoveTo(glm::vec2 pixel, int pointer) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Move, pointer, pixel});
    Frames(1);
}

void ActionsFixture::Release(glm::vec2 pixel, int pointer) {
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, pointer, pixel});
    Frames(1);
}

void ActionsFixture::Tap(glm::vec2 pixel) {
    Press(pixel);
    Release(pixel);
}

// With 8 steps the moves land at 1/8, 2/8 and so on to 8/8, so the pointer is already at the end
// when it lifts. The whole drag takes steps + 2 frames, 10 by default.
void ActionsFixture::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    Press(from);
    for (int step = 1; step <= steps; ++step)
        MoveTo(from + (to - from) * (static_cast<float>(step) / static_cast<float>(steps)));
    Release(to);
}

void ActionsFixture::WarmUpEveryFont() {
    WarmUp();
    // The page's overlay and the popup's overlay each have their own hint, so both are shown once
    // and hidden again.
    for (BookPlayer::HUD* overlay : {Player().hud.Get(), Player().popupHud.Get()}) {
        overlay->hint->Show(BookPlayer::Hint::Position::Top, "hi", 0.0f, nullptr);
        Frames(2);
        overlay->hint->Hide();
        Frames(1);
    }
    for (const auto& font : Player().fonts) {
        // A throwaway text for each font: it is given a frame to be drawn, and another after
        // Destroy before the next font's turn.
        auto& writing = Engine::Object::Create("warm-up-text").AddBehaviour<Engine::TextMesh>();
        writing.SetFont(font);
        writing.SetText("hi");
        writing.Refresh();
        Frames(1);
        writing.GetObject().Destroy();
        Frames(1);
    }
}

} // namespace Testing
