#include "player/popups/GameFixture.h"

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "player/components/CameraComponent.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

namespace Testing {

void GameFixture::LoadGame(std::string_view popupFields, std::string_view assets, std::string_view nodes,
                           std::string_view actions) {
    const std::string description = fmt::format(R"({{{} "project": {{"uuid": "games", "scenes": [
        {{"id": 1, "type": "scene2d", "name": "page", "actions": [],
          "nodes": [{{"id": 10, "position": [0, 0, -10], "components": {{"camera": {{"background": "#203040"}}}}}}]}},
        {{"id": 2, "type": "popup", "name": "game", "actions": [{}], {},
          "nodes": [{{"id": 20, "position": [0, 0, -10], "components": {{"camera": {{}}}}}}{}{}]}}]}}}})",
                                                assets.empty() ? "" : std::string(assets) + ",", actions, popupFields,
                                                nodes.empty() ? "" : ", ", nodes);
    const LoadOutcome outcome = Load(Book(description));
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(Settle());
}

BookPlayer::Scene& GameFixture::Popup() {
    return *Player().project->scenes.at(1);
}

Engine::Camera& GameFixture::PopupCamera() {
    return *Popup().sceneCamera->renderCamera;
}

void GameFixture::OpenPopup() {
    Player().ShowPopup(&Popup());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Player().GetCurrentPopup(), &Popup());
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

void GameFixture::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    Press(from);
    for (int i = 1; i <= frames; ++i)
        MoveTo(from + ((to - from) * (static_cast<float>(i) / static_cast<float>(frames))));
    Release(to);
}

void GameFixture::Seconds(double seconds) {
    Frames(static_cast<int>(std::ceil(seconds * 60.0)));
}

Engine::Image GameFixture::Shot(std::string_view name) {
    Frames(1);
    auto frame = Runtime().GetGraphics()->ReadFrame();
    if (!frame) return {};
    const char* folder = std::getenv("STORYSHELF_SHOTS");
    if (!name.empty() && folder) {
        const auto bytes = frame->EncodePng();
        std::ofstream out(std::filesystem::path(folder) / fmt::format("{}.png", name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return *frame;
}

} // namespace Testing
