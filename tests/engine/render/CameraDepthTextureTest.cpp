#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using Engine::Object;
using Testing::PixelNear;

namespace {

// A perspective camera at the origin; a green wall at z 10 over the right half of the view, and a red soft quad
// over the whole view, a tenth of a unit in front of the wall.
class CameraDepth : public Testing::EngineFixture {
protected:
    CameraDepth() : camera(Object::Create("camera").AddBehaviour<Engine::Camera>()) {
        camera.SetFieldOfView(90);
        camera.SetBackground({0, 0, 0, 1});
        auto& wall = Object::Create("wall").AddBehaviour<Engine::MeshRenderer>();
        wall.SetMesh(Testing::Quad(0, -20, 20, 20, 10, Testing::GREEN));
        wall.SetMaterial(Engine::Material::Create(Engine::Shader::Find("Engine/Unlit")));
        auto& soft = Object::Create("soft").AddBehaviour<Engine::MeshRenderer>();
        soft.SetMesh(Testing::Quad(-20, -20, 20, 20, 9.9F, Testing::RED));
        soft.SetMaterial(Engine::Material::Create(Engine::Shader::Find("BookPlayer/SoftParticles")));
    }

    Engine::Image Frame() {
        Frames(1);
        auto frame = Runtime().GetGraphics()->ReadFrame();
        return frame ? *frame : Engine::Image();
    }

    Engine::Camera& camera;
};

TEST_F(CameraDepth, ACameraWithADepthTextureLetsSoftItemsFadeIntoTheSceneBehindThem) {
    // Without one, the scene counts as far away: the soft quad covers the wall.
    Engine::Image frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 16, 32, Testing::RED));
    EXPECT_TRUE(PixelNear(frame, 48, 32, Testing::RED));
    EXPECT_FALSE(camera.GetDepthTexture());

    camera.SetDepthTexture(true);
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 16, 32, Testing::RED)) << "nothing behind it on the left";
    // A tenth of a unit in front of the wall, with a fade over one unit: nine tenths of the wall shows through.
    EXPECT_TRUE(PixelNear(frame, 48, 32, {26, 230, 0, 255}, 12));
    ASSERT_TRUE(camera.GetDepthTexture());
    EXPECT_EQ(camera.GetDepthTexture()->Width(), 64);
    EXPECT_EQ(camera.GetDepthTexture()->Format(), Engine::TextureFormat::Depth);
    EXPECT_EQ(
        Engine::Material::FindGlobal(Engine::Shader::PropertyToId(Engine::Graphics::CAMERA_DEPTH_TEXTURE))->texture,
        nullptr)
        << "the camera's texture is not left to the next camera";

    // Drawn into only a part of the screen, the texture takes that part's size.
    camera.SetViewport({0, 0, 0.5F, 1});
    Frames(1);
    EXPECT_EQ(camera.GetDepthTexture()->Width(), 32);
    camera.SetDepthTexture(false);
    EXPECT_FALSE(camera.GetDepthTexture());
}

} // namespace
