/*
 * Runs whole engine frames over a scene of cameras and quads and checks single pixels of the frame
 * read back. Cameras start with a red background and quads have plain colours, so a pixel tells
 * which quad, if any, ended up on top there. Changes to the scene come before the call to Frame(),
 * which advances the engine by one frame and then reads it.
 */
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using Engine::Camera;
using Engine::Object;
using Testing::BLUE;
using Testing::GREEN;
using Testing::HIGH;
using Testing::LOW;
using Testing::PixelNear;
using Testing::RED;

namespace {

constexpr int OVERLAY_LAYER = 5;

class SceneDraw : public Testing::EngineFixture {
protected:
    Camera& MakeCamera(float depth, std::uint32_t mask, Engine::ClearMode clear) {
        auto& camera = Object::Create("camera").AddBehaviour<Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1);
        camera.SetDepth(depth);
        camera.SetCullingMask(mask);
        camera.SetClear(clear);
        camera.SetBackground({1, 0, 0, 1});
        return camera;
    }

    // The quad fills the full height of the view. It gets a material of its own, so a test can
    // swap its shader or texture without touching the other quads.
    Engine::MeshRenderer& MakeQuad(float left, float right, float z, Engine::Color32 color, int layer) {
        auto& object = Object::Create("quad");
        object.SetLayer(layer);
        auto& renderer = object.AddBehaviour<Engine::MeshRenderer>();
        renderer.SetMesh(Testing::Quad(left, -1, right, 1, z, color));
        renderer.SetMaterial(Engine::Material::Create(Engine::Shader::Find("Engine/Unlit")));
        return renderer;
    }

    Engine::Image Frame() {
        Frames(1);
        auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : Engine::Image();
    }
};

TEST_F(SceneDraw, CamerasDrawByDepthEachThroughItsLayerMask) {
    MakeCamera(0, 1u << 0, Engine::ClearMode::Color);
    // Clearing depth alone keeps the first camera's green on the left half, where this camera
    // draws nothing.
    MakeCamera(1, 1u << OVERLAY_LAYER, Engine::ClearMode::Depth);
    MakeQuad(-1, 1, 5, GREEN, 0);
    // Farther than the green quad, but drawn by the later camera after its depth clear.
    MakeQuad(0, 1, 10, BLUE, OVERLAY_LAYER);
    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, LOW, LOW, GREEN));
    EXPECT_TRUE(PixelNear(frame, HIGH, LOW, BLUE));

    // Off the first camera's mask, the green quad leaves its background showing.
    Runtime().Scenes().Active().Find("quad")->SetLayer(3);
    // Layer 3 is in neither mask, as they hold bits 0 and 5. Both objects are named "quad", so the
    // red here relies on Find returning the green one, which was made first.
    EXPECT_TRUE(PixelNear(Frame(), LOW, HIGH, RED));
}

TEST_F(SceneDraw, SortingOrderOfTransparentRenderersBeatsDistanceAndDisabledOnesVanish) {
    MakeCamera(0, Camera::ALL_LAYERS, Engine::ClearMode::Color);
    auto& near = MakeQuad(-1, 1, 2, GREEN, 0);
    auto& far = MakeQuad(-1, 1, 8, BLUE, 0);
    for (auto* renderer : {&near, &far})
        renderer->Materials()[0]->SetShader(Engine::Shader::Find("Engine/UnlitTransparent"));
    // The higher order is drawn later, so blue at z 8 covers green at z 2, whose order stays at
    // its default.
    far.SetSortingOrder(1);
    EXPECT_TRUE(PixelNear(Frame(), LOW, LOW, BLUE));
    far.SetEnabled(false);
    EXPECT_TRUE(PixelNear(Frame(), LOW, LOW, GREEN));
    // Destruction comes at the end of the frame, after drawing: the frame after shows it gone.
    near.GetObject().Destroy();
    Frames(1);
    EXPECT_TRUE(PixelNear(Frame(), LOW, LOW, RED));
}

// Both cameras run in one frame: the one of depth 0 fills the texture before the one of depth 1
// shows it. No quad is on the overlay layer, so the texture holds just the blue background. The
// quad shows it on the left half and leaves the second camera's red on the right.
TEST_F(SceneDraw, CameraIntoARenderTextureFeedsAQuadOfAnotherCamera) {
    auto target = Engine::RenderTexture::Create(16, 16);
    auto& offscreen = MakeCamera(0, 1u << OVERLAY_LAYER, Engine::ClearMode::Color);
    offscreen.SetTarget(target);
    offscreen.SetBackground({0, 0, 1, 1});
    MakeCamera(1, 1u << 0, Engine::ClearMode::Color);
    auto& shown = MakeQuad(-1, 0, 1, Engine::Color32{255, 255, 255, 255}, 0);
    shown.Materials()[0]->SetMainTexture(target);
    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, LOW, LOW, BLUE));
    EXPECT_TRUE(PixelNear(frame, HIGH, LOW, RED));
}

} // namespace
