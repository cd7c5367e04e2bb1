/*
 * Lets a test draw meshes into an offscreen GL context and judge the result by single pixels. A
 * test pairs a mesh with a material in a draw item, passes the items and a camera view to the
 * renderer, then reads the screen back and compares pixels within a tolerance. The context is made
 * before the renderer and outlives it, and draw items only borrow what they point to.
 */
#pragma once

#include "engine/render/CameraRenderer.h"
#include "engine/render/GlContext.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "support/LogWatch.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace Testing {

// Pictures differ by a few steps between processors.
constexpr int PIXEL_TOLERANCE = 5;
constexpr int SCREEN_SIZE = 64;
// Pixel centres of the quadrants of the screen.
constexpr int LOW = 16;
// The view's 2 units span 64 pixels, 32 to a unit, so a quad over x -1..0 fills columns 0 to 31:
// LOW falls well inside it and HIGH well outside.
constexpr int HIGH = 48;

using Engine::Color32;

inline ::testing::AssertionResult PixelNear(const Engine::Image& image, int x, int y, Engine::Color32 expected,
                                            int tolerance = PIXEL_TOLERANCE) {
    const auto actual = image.Pixel(x, y);
    // The limit is inclusive: with 5, a channel of 250 matches an expected 255 and 249 does not,
    // while 0 demands equality.
    const auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int{actual.r} << " " << int{actual.g} << " "
               << int{actual.b} << " " << int{actual.a} << ", expected " << int{expected.r} << " " << int{expected.g}
               << " " << int{expected.b} << " " << int{expected.a};
    }
    return ::testing::AssertionSuccess();
}

constexpr Engine::Color32 RED{255, 0, 0, 255};
constexpr Engine::Color32 GREEN{0, 255, 0, 255};
constexpr Engine::Color32 BLUE{0, 0, 255, 255};
constexpr Engine::Color32 WHITE{255, 255, 255, 255};
constexpr Engine::Color32 BLACK{0, 0, 0, 255};

// A rectangle in the plane z, wound clockwise as seen from a camera looking along +z, with UVs over it.
inline std::shared_ptr<Engine::Mesh> Quad(float left, float bottom, float right, float top, float z = 0.0F,
                                          Engine::Color32 color = WHITE) {
    auto mesh = Engine::Mesh::Create();
    const glm::vec3 vertices[] = {{left, bottom, z}, {left, top, z}, {right, top, z}, {right, bottom, z}};
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Engine::Color32 colors[] = {color, color, color, color};
    // Both triangles start at the bottom left corner; 0, 1, 2 goes up and then right. UVs and
    // colours are matched to vertices by array position, so reordering one array means reordering
    // the others and checking the winding.
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(vertices);
    mesh->SetUV(0, uv);
    mesh->SetColors(colors);
    mesh->SetIndices(indices);
    mesh->RecalculateBounds();
    return mesh;
}

// A 64 x 64 offscreen context and a renderer, with an orthographic camera at the origin that sees x and y in
// -1..1 and looks along +z.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetEchoLevel(Engine::LogType::Exception);
        context = Engine::GlContext::Create({.width = SCREEN_SIZE, .height = SCREEN_SIZE});
        // A failure leaves SetUp at once, so no renderer is built without a context. TearDown
        // still runs, and resetting an empty pointer does nothing.
        ASSERT_TRUE(context);
        renderer = std::make_unique<Engine::CameraRenderer>();
    }
    void TearDown() override {
        renderer.reset();
        context.reset();
    }

    static Engine::CameraView Ortho(Engine::Color background = {0, 0, 0, 1}) {
        Engine::CameraView view;
        view.orthographic = true;
        view.orthographicSize = 1.0F;
        view.background = background;
        return view;
    }

    static std::shared_ptr<Engine::Material> Unlit(std::string_view name = "Engine/Unlit") {
        auto shader = Engine::Shader::Find(name);
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(shader) << name;
        return Engine::Material::Create(shader);
    }

    static Engine::DrawItem Item(const std::shared_ptr<Engine::Mesh>& mesh,
                                 const std::shared_ptr<Engine::Material>& material, int sortingOrder = 0,
                                 float distance = 0.0F) {
        Engine::DrawItem item;
        // The item holds bare pointers and no share of ownership, so the caller must keep mesh and
        // material alive until Render has returned.
        item.mesh = mesh.get();
        item.material = material.get();
        item.sortingOrder = sortingOrder;
        item.distance = distance;
        return item;
    }

    [[nodiscard]] Engine::Image Screen() const { return context->ReadScreen(); }

    // Declared first: it sees every line, including those of the teardown.
    LogWatch watch;
    std::unique_ptr<Engine::GlContext> context;
    std::unique_ptr<Engine::CameraRenderer> renderer;
};

} // namespace Testing
