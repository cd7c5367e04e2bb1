/*
 * Builds small projects of one scene from JSON and checks how a node's camera entry and its anchor
 * entries turn into render state. Show builds the project, prepares the scene and activates it;
 * the tests then read the engine camera, the screen or the nodes' world positions. The expected
 * numbers rest on a landscape screen of 64 x 48. A test that shows several scenes in turn destroys
 * the project and runs a frame before it builds the next.
 */
#include "player/components/CameraComponent.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "player/PlayerFixture.h"
#include "player/components/AnchorComponent.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class Cameras : public Testing::PlayerFixture {
protected:
    // sceneJson must be a complete JSON object, as it is spliced between the brackets of the
    // scenes array. The returned scene belongs to the project and must not be used once that is
    // destroyed.
    BookPlayer::Scene& Show(const std::string& sceneJson) {
        BookPlayer::Project& project = BuildProject(R"({"scenes": [)" + sceneJson + "]}");
        BookPlayer::Scene& scene = *project.scenes[0];
        scene.PreparePlaying();
        scene.GetObject().SetActive(true);
        return scene;
    }
    Engine::Camera& RenderCamera(BookPlayer::Scene& scene) { return *scene.sceneCamera->renderCamera; }
};

TEST_F(Cameras, EachSceneKindDrawsItsOwnLayerAtItsDepth) {
    struct Case {
        const char* type;
        float depth;
        std::uint32_t mask;
        Engine::ClearMode clear;
        float size;
    };
    // The masks are single layer bits: 1U is layer 0, 1U << 9 is layer 9. Clearing depth only
    // keeps the colours already drawn, so the later kinds can overlay scene2d.
    const Case cases[] = {
        {"scene2d", 1, 1U, Engine::ClearMode::Color, 14.5f},
        {"hud", 5, 1U << 10, Engine::ClearMode::Depth, 14.5f},
        {"popup", 7, 1U << 9, Engine::ClearMode::Depth, 17.5f},
        {"hud_popup", 8, 1U << 11, Engine::ClearMode::Depth, 15.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto& scene = Show(std::string(R"({"id": 1, "type": ")") + c.type + R"(", "actions": [],
            "nodes": [{"id": 2, "components": {"camera": {"background": "#336699"}}}]})");
        Engine::Camera& camera = RenderCamera(scene);
        EXPECT_EQ(camera.Depth(), c.depth);
        EXPECT_EQ(camera.CullingMask(), c.mask);
        EXPECT_EQ(camera.Clear(), c.clear);
        EXPECT_FLOAT_EQ(camera.OrthographicSize(), c.size);
        // Blue is 0x99, and 153 / 255 = 0.6.
        EXPECT_NEAR(camera.Background().b, 0.6f, 0.01f);
        EXPECT_TRUE(scene.sceneCamera->raycaster);
        Player().project->GetObject().Destroy();
        Frames(1);
    }
}

TEST_F(Cameras, APortraitSceneTurnsTheScreenAndWidensItsView) {
    auto& scene = Show(R"({"id": 1, "type": "scene2d", "actions": [],
        "nodes": [{"id": 2, "components": {"camera": {"orientation": "portrait", "zoom": 2}}}]})");
    EXPECT_EQ(Platform().ScreenSize(), glm::ivec2(48, 64));
    EXPECT_EQ(Player().screenOrientationManager->Orientation(),
              BookPlayer::ScreenOrientationManager::ScreenOrientation::Portrait);
    // The zoom doubles the height, and the turned screen widens it by 64 / 48: 2 * 14.5 * 4 / 3 is
    // about 38.67.
    EXPECT_FLOAT_EQ(RenderCamera(scene).OrthographicSize(), 2 * 14.5f * 64 / 48);
    auto& component = *scene.sceneCamera;
    component.SetZoom(0.0f);
    EXPECT_FLOAT_EQ(RenderCamera(scene).OrthographicSize(), 2 * 14.5f * 64 / 48) << "no zoom changes nothing";
    Player().project->GetObject().Destroy();
    Frames(1);
    auto& odd = Show(R"({"id": 1, "type": "scene2d", "actions": [],
        "nodes": [{"id": 2, "components": {"camera": {"orientation": "sideways"}}}]})");
    EXPECT_EQ(odd.sceneCamera->defaultScreenOrientation,
              BookPlayer::ScreenOrientationManager::ScreenOrientation::Unknown);
}

TEST_F(Cameras, AnchorsMoveTheirNodesByTheScreensShape) {
    auto& scene = Show(R"({"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "components": {"camera": {}}},
        {"id": 3, "scale": [2, 2, 2], "nodes": [
            {"id": 4, "position": [1, 0, 0], "components": {"anchor": {"side": "left", "zoom": 1}}},
            {"id": 5, "components": {"anchor": {"side": "right", "zoom": 0.5}}},
            {"id": 6, "components": {"anchor": {"side": "left", "zoom": 0}}}]}]})");
    const auto x = [&](int id) { return scene.project->ReferencedNode(id)->GetTransform().Position().x; };
    // 4:3 is narrower than 16:9 by a shift of 6.5 scene units per unit of zoom, scaled by the parent.
    EXPECT_NEAR(x(4), 2 * 1 + 6.5f * 2, 1e-4);
    // A right anchor moves its node to the left: 0.5 * 6.5 = 3.25 units, doubled by the parent's
    // scale to a world x of -6.5.
    EXPECT_NEAR(x(5), -0.5f * 6.5f * 2, 1e-4);
    EXPECT_NEAR(x(6), 0.0f, 1e-4) << "no zoom: the anchor is off";
}

} // namespace
