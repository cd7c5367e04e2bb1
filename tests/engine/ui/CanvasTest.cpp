#include "UiFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RawImage.h"

#include <array>
#include <cmath>

using Engine::Object;
using Engine::UI::Canvas;
using Engine::UI::CanvasMode;
using Testing::BLACK;
using Testing::BLUE;
using Testing::GREEN;
using Testing::PixelNear;
using Testing::RED;

namespace {

class Canvases : public Testing::UiFixture {
protected:
    Canvases() : UiFixture({96, 64}) {}
};

// Two screens of other shapes, each in an engine of its own (the offscreen surface keeps the size it opened with).
class ScreenSizes : public Testing::UiFixture, public testing::WithParamInterface<glm::ivec2> {
protected:
    ScreenSizes() : UiFixture(GetParam()) {}
};

TEST_P(ScreenSizes, AnchorsAndPivotsKeepElementsAtTheirCornersAndEdges) {
    Canvas& canvas = MakeCanvas();
    // 12 x 12 squares, each kept 2 units inside a corner of the screen by its anchors and pivot.
    MakeImage(canvas.GetObject(), {{0, 0}, {0, 0}, {0, 0}, {2, 2}, {12, 12}}, Testing::RED_COLOR);
    MakeImage(canvas.GetObject(), {{1, 1}, {1, 1}, {1, 1}, {-2, -2}, {12, 12}}, Testing::GREEN_COLOR);
    // A bar along the whole bottom, 6 high.
    MakeImage(canvas.GetObject(), {{0, 0}, {1, 0}, {0.5F, 0}, {0, 0}, {0, 6}}, Testing::BLUE_COLOR);

    const glm::ivec2 screen = GetParam();
    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 3, 9, RED));
    EXPECT_TRUE(PixelNear(frame, 15, 9, BLACK));
    EXPECT_TRUE(PixelNear(frame, screen.x - 3, screen.y - 3, GREEN));
    EXPECT_TRUE(PixelNear(frame, screen.x - 15, screen.y - 3, BLACK));
    EXPECT_TRUE(PixelNear(frame, screen.x - 1, 2, BLUE));
    EXPECT_TRUE(PixelNear(frame, screen.x / 2, 7, BLACK));
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndPortrait, ScreenSizes, testing::Values(glm::ivec2(96, 64), glm::ivec2(48, 80)));

TEST_F(Canvases, TheScalerMatchesAReferenceResolutionByWidthOrHeight) {
    Canvas& canvas = MakeCanvas();
    auto& scaler = canvas.GetObject().AddBehaviour<Engine::UI::CanvasScaler>();
    scaler.SetMode(Engine::UI::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({2732, 2048});
    // A square of 1024 units at the left edge.
    MakeImage(canvas.GetObject(), {{0, 0.5F}, {0, 0.5F}, {0, 0.5F}, {0, 0}, {1024, 1024}}, Testing::RED_COLOR);

    struct Case {
        const char* what;
        float match;
        float scale;
    };
    // The screen is 96 x 64: 96 / 2732 across, 64 / 2048 up.
    const Case cases[] = {
        {"by height", 1.0F, 64.0F / 2048.0F},
        {"by width", 0.0F, 96.0F / 2732.0F},
        {"half way, on a log scale", 0.5F, std::sqrt((64.0F / 2048.0F) * (96.0F / 2732.0F))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scaler.SetMatchWidthOrHeight(c.match);
        const auto frame = Frame();
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5F);
        const glm::vec2 size = Engine::UI::RectTransform::Of(canvas.GetObject()).GetRect().Size();
        EXPECT_NEAR(size.x, 96.0F / c.scale, 0.01F);
        EXPECT_NEAR(size.y, 64.0F / c.scale, 0.01F);
        const int edge = static_cast<int>(1024.0F * c.scale);
        EXPECT_TRUE(PixelNear(frame, edge - 2, 32, RED));
        EXPECT_TRUE(PixelNear(frame, edge + 2, 32, BLACK));
    }
    // The player's overlay: 1536 units high whatever the screen.
    scaler.SetReferenceResolution({2048, 1536});
    scaler.SetMatchWidthOrHeight(1.0F);
    Frames(1);
    EXPECT_NEAR(Engine::UI::RectTransform::Of(canvas.GetObject()).GetRect().height, 1536.0F, 0.01F);
}

TEST_F(Canvases, CanvasesSortAmongTheMeshesOfTheirCameraBySortingOrder) {
    background->SetCullingMask(Engine::Camera::ALL_LAYERS);
    background->SetOrthographic(true);
    background->SetOrthographicSize(1);
    // A green transparent mesh over the whole view, nearer the camera than the canvas.
    auto& quad = Object::Create("quad").AddBehaviour<Engine::MeshRenderer>();
    quad.SetMesh(Testing::Quad(-2, -1, 2, 1, 1, GREEN));
    quad.SetMaterial(Engine::Material::Create(Engine::Shader::Find("Engine/UnlitTransparent")));

    Canvas& canvas = MakeCanvas(CanvasMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(background);
    canvas.SetPlaneDistance(10);
    MakeImage(canvas.GetObject(), {{0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}}, Testing::RED_COLOR);
    // An overlay draws over both, whatever its order.
    Canvas& overlay = MakeCanvas();
    overlay.SetSortingOrder(-100);
    MakeImage(overlay.GetObject(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}}, Testing::BLUE_COLOR);

    struct Case {
        int canvasOrder;
        Engine::Color32 expected;
    };
    for (const auto& c : {Case{1, RED}, Case{-1, GREEN}, Case{0, GREEN}}) {
        SCOPED_TRACE(c.canvasOrder);
        canvas.SetSortingOrder(c.canvasOrder);
        const auto frame = Frame();
        EXPECT_TRUE(PixelNear(frame, 48, 32, c.expected));
        EXPECT_TRUE(PixelNear(frame, 4, 4, BLUE));
    }

    // A nested canvas that overrides sorting draws apart: above the mesh while its parent is below.
    auto& nested = MakeCanvas(CanvasMode::ScreenSpaceOverlay, &canvas.GetObject());
    Engine::UI::RectTransform::Of(nested.GetObject()).SetAnchors({0, 0}, {1, 1});
    Engine::UI::RectTransform::Of(nested.GetObject()).SetSizeDelta({0, 0});
    MakeImage(nested.GetObject(), {{0.75F, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}}, Testing::BLUE_COLOR);
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(5);
    canvas.SetSortingOrder(-1);
    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 90, 32, BLUE));
    EXPECT_TRUE(PixelNear(frame, 48, 32, GREEN));
}

TEST_F(Canvases, GroupAlphaMultipliesDownTheTreeUntilAGroupIgnoresItsParents) {
    Canvas& canvas = MakeCanvas();
    auto& outer = canvas.GetObject().AddBehaviour<Engine::UI::CanvasGroup>();
    auto& left = MakeImage(canvas.GetObject(), {{0, 0}, {0.5F, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}}, Testing::WHITE_COLOR);
    auto& right =
        MakeImage(canvas.GetObject(), {{0.5F, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}}, Testing::WHITE_COLOR);
    auto& inner = right.GetObject().AddBehaviour<Engine::UI::CanvasGroup>();
    inner.SetAlpha(0.5F);

    outer.SetAlpha(0.5F);
    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 24, 32, {128, 128, 128, 255}));
    EXPECT_TRUE(PixelNear(frame, 72, 32, {64, 64, 64, 255}));
    EXPECT_FLOAT_EQ(left.InheritedAlpha(), 0.5F);

    inner.SetIgnoreParentGroups(true);
    outer.SetAlpha(0.0F);
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 24, 32, BLACK));
    EXPECT_TRUE(PixelNear(frame, 72, 32, {128, 128, 128, 255}));

    // A disabled group counts for nothing.
    outer.SetEnabled(false);
    EXPECT_TRUE(PixelNear(Frame(), 24, 32, {255, 255, 255, 255}));
}

TEST_F(Canvases, MeshesAreRebuiltOnlyForWhatChanged) {
    Canvas& canvas = MakeCanvas();
    std::array<Engine::UI::Image*, 4> images{};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const float x = static_cast<float>(i) * 20.0F;
        images[i] = &MakeImage(canvas.GetObject(), {{0, 0}, {0, 0}, {0, 0}, {x, 0}, {10, 10}}, Testing::WHITE_COLOR);
    }
    Frames(2);
    auto& updater = Engine::UI::CanvasUpdater::Current();
    const auto settled = updater.Rebuilds();
    Frames(3);
    EXPECT_EQ(updater.Rebuilds().meshes, settled.meshes);
    EXPECT_EQ(updater.Rebuilds().materials, settled.materials);

    // A colour, set twice in a frame, recolours one mesh once without filling it again; moving an image
    // rebuilds nothing.
    images[1]->SetColor(Testing::RED_COLOR);
    images[1]->SetColor(Testing::GREEN_COLOR);
    images[2]->Rect().SetAnchoredPosition({45, 30});
    auto frame = Frame();
    EXPECT_EQ(updater.Rebuilds().meshes, settled.meshes);
    EXPECT_EQ(updater.Rebuilds().colors, settled.colors + 1);
    EXPECT_TRUE(PixelNear(frame, 25, 5, GREEN));
    EXPECT_TRUE(PixelNear(frame, 50, 35, {255, 255, 255, 255}));

    // A new size rebuilds that mesh; reordering siblings changes what is on top without a rebuild.
    images[3]->Rect().SetSizeDelta({30, 30});
    images[3]->Rect().SetAnchoredPosition({0, 0});
    Frames(1);
    EXPECT_EQ(updater.Rebuilds().meshes, settled.meshes + 1);
    EXPECT_TRUE(PixelNear(Frame(), 5, 5, {255, 255, 255, 255}));
    images[0]->SetColor(Testing::BLUE_COLOR);
    images[0]->GetObject().SetSiblingIndex(3);
    EXPECT_TRUE(PixelNear(Frame(), 5, 5, BLUE));
}

TEST_F(Canvases, AHiddenGraphicHoldsNoMeshAndDrawsAgainWhenShown) {
    Canvas& canvas = MakeCanvas();
    Engine::UI::Image& image =
        MakeImage(canvas.GetObject(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}}, Testing::RED_COLOR);
    EXPECT_TRUE(PixelNear(Frame(), 5, 5, RED));
    const int meshes = Engine::Mesh::LiveCount();
    const int materials = Engine::Material::LiveCount();
    image.GetObject().SetActive(false);
    EXPECT_TRUE(PixelNear(Frame(), 5, 5, BLACK));
    EXPECT_FALSE(image.GetMesh());
    EXPECT_EQ(Engine::Mesh::LiveCount(), meshes - 1);
    EXPECT_EQ(Engine::Material::LiveCount(), materials - 1);
    image.GetObject().SetActive(true);
    EXPECT_TRUE(PixelNear(Frame(), 5, 5, RED));
}

TEST_F(Canvases, AnInstantiatedScreenDrawsLikeItsOriginal) {
    Canvas& canvas = MakeCanvas();
    auto& image = MakeImage(canvas.GetObject(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {20, 20}}, Testing::RED_COLOR);
    image.SetType(Engine::UI::ImageType::Filled);
    image.SetFillMethod(Engine::UI::FillMethod::Horizontal);
    image.SetFillAmount(0.5F);
    Frames(1);
    Object& copy = Object::Instantiate(canvas.GetObject());
    canvas.GetObject().SetActive(false);
    auto* copied = copy.FindChild("image")->GetBehaviour<Engine::UI::Image>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FillAmount(), 0.5F);
    copied->Rect().SetAnchoredPosition({40, 0});
    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 44, 10, RED));
    EXPECT_TRUE(PixelNear(frame, 55, 10, BLACK));
    EXPECT_TRUE(PixelNear(frame, 4, 10, BLACK));
}

// Graphics that do not overlap are drawn grouped by how they draw: a row of cells, each a picture with a badge of
// another picture over it, takes one draw for the pictures and one for the badges, instead of one a graphic; what
// overlaps keeps its order.
TEST_F(Canvases, GraphicsThatDoNotOverlapBatchByHowTheyDraw) {
    auto& canvas = MakeCanvas();
    const auto red = MakeTexture(1, [](int, int) { return RED; });
    const auto green = MakeTexture(1, [](int, int) { return GREEN; });
    const auto picture = [&](glm::vec2 position, glm::vec2 size, const std::shared_ptr<Engine::Texture>& texture) {
        auto& object = Object::Create("picture", &canvas.GetObject());
        auto& rect = Engine::UI::RectTransform::Of(object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        object.AddBehaviour<Engine::UI::RawImage>().SetTexture(texture);
    };
    // Four cells of 12 units, 4 apart, each red with a green badge over its top half; then a red bar over the first
    // cell's badge.
    for (int i = 0; i < 4; ++i) {
        const float x = -24.0F + (16.0F * static_cast<float>(i));
        picture({x, 0}, {12, 12}, red);
        picture({x, 3}, {12, 6}, green);
    }
    picture({-24, 3}, {4, 6}, red);
    Engine::Graphics& graphics = *Runtime().GetGraphics();
    Frames(1);
    graphics.ResetStats();
    const auto frame = Frame();
    EXPECT_EQ(graphics.Stats().items, 9);
    EXPECT_EQ(graphics.Stats().drawCalls, 3) << "the cells, their badges, and the bar over a badge";
    EXPECT_TRUE(PixelNear(frame, 24, 35, RED)) << "the bar stays over the badge";
    EXPECT_TRUE(PixelNear(frame, 28, 35, GREEN));
    for (const int x : {40, 56, 72}) {
        EXPECT_TRUE(PixelNear(frame, x, 35, GREEN)) << x;
        EXPECT_TRUE(PixelNear(frame, x, 28, RED)) << x;
    }
}

} // namespace
