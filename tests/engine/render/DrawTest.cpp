#include "RenderFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace Testing;

TEST_F(RenderTest, ClockwiseFacesFrontAndAxesPointRightAndUp) {
    auto material = Unlit();
    // Upper-right quadrant, wound clockwise as the camera sees it.
    auto front = Quad(0, 0, 1, 1, 1, RED);
    // Lower-left quadrant, wound anticlockwise: culled.
    auto back = Engine::Mesh::Create();
    const glm::vec3 vertices[] = {{-1, -1, 1}, {0, -1, 1}, {0, 0, 1}, {-1, 0, 1}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    back->SetVertices(vertices);
    back->SetIndices(indices);
    const Engine::DrawItem items[] = {Item(front, material), Item(back, material)};
    renderer->Render(Ortho(), items);
    const auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, HIGH, HIGH, RED));
    EXPECT_TRUE(PixelNear(screen, LOW, HIGH, BLACK));
    EXPECT_TRUE(PixelNear(screen, HIGH, LOW, BLACK));
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, BLACK)) << "anticlockwise triangles must be culled";

    // A mirroring model matrix keeps a mesh's faces as they were: the front quad still shows, mirrored into the
    // upper left, and the back one stays culled in the lower right.
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0F), {-1.0F, 1.0F, 1.0F});
    auto mirroredFront = Item(front, material);
    mirroredFront.model = mirror;
    auto mirroredBack = Item(back, material);
    mirroredBack.model = mirror;
    const Engine::DrawItem mirrored[] = {mirroredFront, mirroredBack};
    renderer->Render(Ortho(), mirrored);
    const auto again = Screen();
    EXPECT_TRUE(PixelNear(again, LOW, HIGH, RED));
    EXPECT_TRUE(PixelNear(again, HIGH, LOW, BLACK));
}

TEST_F(RenderTest, PerspectiveCameraLooksAlongPlusZAndClipsNear) {
    auto material = Unlit();
    Engine::CameraView view;
    view.fieldOfView = 90.0F;
    // The camera stands at z -5 (the world moves +5 in its view).
    view.worldToCamera = glm::translate(glm::mat4(1.0F), {0.0F, 0.0F, 5.0F});
    // Both quads cover the screen's right half at the same angle; the near one is in front of the far one.
    auto farQuad = Quad(0, -10, 10, 10, 5, RED);
    auto nearQuad = Quad(0, -10, 10, 10, 0, GREEN);
    // Between the camera and its near plane: clipped away.
    auto tooNear = Quad(-10, -10, 10, 10, -4.8F, BLUE);
    const Engine::DrawItem items[] = {Item(farQuad, material), Item(nearQuad, material), Item(tooNear, material)};
    renderer->Render(view, items);
    const auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, HIGH, HIGH, GREEN));
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, BLACK));
}

TEST_F(RenderTest, CamerasDrawInDepthOrderEachWithItsOwnItems) {
    auto material = Unlit();
    auto whole = Quad(-1, -1, 1, 1, 10, RED);
    auto left = Quad(-1, -1, 0, 1, 50, GREEN);
    // The caller filters by layer: each camera gets only its own items. The second camera clears depth only, so
    // its green half lies over the red although it is farther away.
    const Engine::DrawItem first[] = {Item(whole, material)};
    const Engine::DrawItem second[] = {Item(left, material)};
    auto background = Ortho({0, 0, 1, 1});
    renderer->Render(background, first);
    auto overlay = Ortho();
    overlay.clearMode = Engine::ClearMode::Depth;
    renderer->Render(overlay, second);
    auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, GREEN));
    EXPECT_TRUE(PixelNear(screen, HIGH, LOW, RED));

    // A camera that clears nothing and keeps depth: the far green quad stays behind the red one.
    renderer->Render(background, first);
    overlay.clearMode = Engine::ClearMode::Nothing;
    renderer->Render(overlay, second);
    screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, RED));

    // A viewport limits drawing and clearing to its part of the screen.
    auto corner = Ortho({1, 1, 1, 1});
    corner.viewport = {0.5F, 0.5F, 0.5F, 0.5F};
    renderer->Render(corner, {});
    screen = Screen();
    EXPECT_TRUE(PixelNear(screen, HIGH, HIGH, WHITE));
    EXPECT_TRUE(PixelNear(screen, HIGH, LOW, RED));
}

TEST_F(RenderTest, TransparentItemsSortBySortingOrderBeforeDistance) {
    auto material = Unlit("Engine/UnlitTransparent");
    EXPECT_EQ(material->RenderQueue(), Engine::RenderQueue::TRANSPARENT);
    auto redMaterial = Engine::Material(*material);
    auto greenMaterial = Engine::Material(*material);
    redMaterial.SetColor("_Color", {1, 0, 0, 1});
    greenMaterial.SetColor("_Color", {0, 1, 0, 1});
    auto quad = Quad(-1, -1, 1, 1, 1);

    struct Case {
        int redOrder;
        float redDistance;
        int greenOrder;
        float greenDistance;
        Color32 expected;
    };
    const Case cases[] = {
        // Higher sorting order on top, even when farther away.
        {1, 90, 0, 10, RED},
        {0, 10, 1, 90, GREEN},
        // Same order: back to front, the nearer on top.
        {0, 10, 0, 90, RED},
        {0, 90, 0, 10, GREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.redOrder << " " << c.redDistance << " " << c.greenOrder << " "
                                        << c.greenDistance);
        Engine::DrawItem red = Item(quad, nullptr, c.redOrder, c.redDistance);
        red.material = &redMaterial;
        Engine::DrawItem green = Item(quad, nullptr, c.greenOrder, c.greenDistance);
        green.material = &greenMaterial;
        const Engine::DrawItem items[] = {red, green};
        renderer->Render(Ortho(), items);
        EXPECT_TRUE(PixelNear(Screen(), 32, 32, c.expected));
    }
}

TEST_F(RenderTest, OpaqueDrawsBeforeTransparentAndBlendsUnderIt) {
    auto opaque = Unlit();
    auto transparent = Unlit("Engine/UnlitTransparent");
    transparent->SetColor("_Color", {1, 0, 0, 0.5F});
    opaque->SetColor("_Color", {0, 0, 1, 1});
    // The transparent item comes first in the list and is nearer; the opaque one still draws first.
    auto front = Quad(-1, -1, 1, 1, 1);
    auto behind = Quad(-1, -1, 0, 1, 2);
    const Engine::DrawItem items[] = {Item(front, transparent, 5, 1), Item(behind, opaque, 0, 2)};
    renderer->Render(Ortho(), items);
    const auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, 32, {128, 0, 127, 255}));
    EXPECT_TRUE(PixelNear(screen, HIGH, 32, {128, 0, 0, 255}));
}

TEST_F(RenderTest, RenderTextureFeedsASecondPass) {
    auto target = Engine::RenderTexture::Create(16, 16);
    auto material = Unlit();
    auto lowerLeft = Quad(-1, -1, 0, 0, 1, GREEN);
    auto firstPass = Ortho({0, 0, 1, 1});
    firstPass.target = target.get();
    const Engine::DrawItem first[] = {Item(lowerLeft, material)};
    renderer->Render(firstPass, first);
    const Engine::Image readBack = target->ReadPixels().value_or(Engine::Image{});
    ASSERT_FALSE(readBack.Empty());
    EXPECT_TRUE(PixelNear(readBack, 2, 2, GREEN));
    EXPECT_TRUE(PixelNear(readBack, 13, 13, BLUE));

    // Shown on the right half of the screen: its lower-left quarter stays lower left.
    auto shown = Unlit();
    shown->SetMainTexture(target);
    auto right = Quad(0, -1, 1, 1, 1);
    const Engine::DrawItem second[] = {Item(right, shown)};
    renderer->Render(Ortho(), second);
    const auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, 36, 8, GREEN));
    EXPECT_TRUE(PixelNear(screen, 60, 56, BLUE));
    EXPECT_TRUE(PixelNear(screen, LOW, 32, BLACK));
}

TEST_F(RenderTest, ScreenCapturesKeepTheirPictureAndOrientation) {
    auto material = Unlit();
    auto lowerLeft = Quad(-1, -1, 0, 0, 1, GREEN);
    const Engine::DrawItem first[] = {Item(lowerLeft, material)};
    renderer->Render(Ortho({1, 0, 0, 1}), first);
    const auto onGpu = Engine::Texture::Capture();
    ASSERT_TRUE(onGpu);
    const auto viaImage = Engine::Texture::FromImage(Screen());
    ASSERT_TRUE(viaImage);

    // Both captures, side by side at half size: each keeps green in its lower-left quarter.
    auto left = Unlit();
    left->SetMainTexture(onGpu);
    auto right = Unlit();
    right->SetMainTexture(viaImage);
    auto leftQuad = Quad(-1, -1, 0, 1, 1);
    auto rightQuad = Quad(0, -1, 1, 1, 1);
    const Engine::DrawItem second[] = {Item(leftQuad, left), Item(rightQuad, right)};
    renderer->Render(Ortho(), second);
    const auto screen = Screen();
    for (const int x : {0, 32}) {
        EXPECT_TRUE(PixelNear(screen, x + 6, 12, GREEN)) << x;
        EXPECT_TRUE(PixelNear(screen, x + 26, 52, RED)) << x;
    }
}

TEST_F(RenderTest, TextureOriginIsBottomLeftAndAlphaTexturesTint) {
    // Bottom-left texel red, bottom-right green, top-left blue, top-right white.
    auto texture = Engine::Texture::Create(2, 2);
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(texture->SetPixels(texels));
    texture->SetFilter(Engine::FilterMode::Point);
    texture->Apply(false);
    auto material = Unlit();
    material->SetMainTexture(texture);
    auto quad = Quad(-1, -1, 1, 1, 1);
    const Engine::DrawItem items[] = {Item(quad, material)};
    renderer->Render(Ortho(), items);
    auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, RED));
    EXPECT_TRUE(PixelNear(screen, HIGH, LOW, GREEN));
    EXPECT_TRUE(PixelNear(screen, LOW, HIGH, BLUE));
    EXPECT_TRUE(PixelNear(screen, HIGH, HIGH, WHITE));
    const Engine::Image back = texture->ReadPixels().value_or(Engine::Image{});
    ASSERT_FALSE(back.Empty());
    EXPECT_TRUE(PixelNear(back, 0, 0, RED, 0));
    EXPECT_TRUE(PixelNear(back, 1, 1, WHITE, 0));

    // An alpha texture samples as white with its alpha: tinted by the colour, blended over the background.
    auto mask = Engine::Texture::Create(2, 1, Engine::TextureFormat::Alpha8);
    const std::uint8_t alpha[] = {0, 255};
    ASSERT_TRUE(mask->SetPixels(alpha));
    mask->SetFilter(Engine::FilterMode::Point);
    auto tinted = Unlit("Engine/UnlitTransparent");
    tinted->SetMainTexture(mask);
    tinted->SetColor("_Color", {1, 1, 0, 1});
    const Engine::DrawItem masked[] = {Item(quad, tinted)};
    renderer->Render(Ortho({0, 0, 1, 1}), masked);
    screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, 32, BLUE));
    EXPECT_TRUE(PixelNear(screen, HIGH, 32, {255, 255, 0, 255}));
    const Engine::Image maskBack = mask->ReadPixels().value_or(Engine::Image{});
    ASSERT_FALSE(maskBack.Empty());
    EXPECT_TRUE(PixelNear(maskBack, 1, 0, WHITE, 0));
    EXPECT_TRUE(PixelNear(maskBack, 0, 0, {255, 255, 255, 0}, 0));
}

TEST_F(RenderTest, ATextureDropsItsCpuCopyOnceDrawnUnlessItIsReadable) {
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto quad = Quad(-1, -1, 1, 1, 1);
    const auto draw = [&](const std::shared_ptr<Engine::Texture>& texture) {
        auto material = Unlit();
        material->SetMainTexture(texture);
        const Engine::DrawItem items[] = {Item(quad, material)};
        renderer->Render(Ortho(), items);
        return Screen();
    };
    auto plain = Engine::Texture::Create(2, 2);
    plain->SetFilter(Engine::FilterMode::Point);
    ASSERT_TRUE(plain->SetPixels(texels));
    EXPECT_EQ(plain->EditablePixels().size(), sizeof(texels)) << "kept until the upload";
    auto screen = draw(plain);
    EXPECT_TRUE(plain->EditablePixels().empty());
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, RED));
    EXPECT_TRUE(PixelNear(screen, HIGH, HIGH, WHITE));
    // New pixels are uploaded and dropped in their turn.
    const std::uint8_t green[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    ASSERT_TRUE(plain->SetPixels(green));
    EXPECT_TRUE(PixelNear(draw(plain), HIGH, HIGH, GREEN));
    EXPECT_TRUE(plain->EditablePixels().empty());

    // A readable one keeps its copy, so that a change in place reaches the GPU; made plain, it lets go.
    auto paint = Engine::Texture::Create(2, 2);
    paint->SetFilter(Engine::FilterMode::Point);
    paint->SetReadable(true);
    ASSERT_TRUE(paint->SetPixels(texels));
    draw(paint);
    ASSERT_EQ(paint->EditablePixels().size(), sizeof(texels));
    paint->EditablePixels()[0] = 0;
    paint->EditablePixels()[2] = 255;
    paint->MarkChanged(0, 0, 1, 1);
    screen = draw(paint);
    EXPECT_TRUE(PixelNear(screen, LOW, LOW, BLUE));
    EXPECT_TRUE(PixelNear(screen, HIGH, LOW, GREEN));
    paint->SetReadable(false);
    EXPECT_TRUE(paint->EditablePixels().empty());
    EXPECT_TRUE(PixelNear(draw(paint), LOW, LOW, BLUE));
}

TEST_F(RenderTest, TextureScaleOffsetAndRepeat) {
    auto texture = Engine::Texture::Create(2, 1);
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    texture->SetPixels(texels);
    texture->SetFilter(Engine::FilterMode::Point);
    texture->SetWrap(Engine::WrapMode::Repeat);
    auto material = Unlit();
    material->SetMainTexture(texture);
    // Twice across: red, green, red, green over the four columns of quarters.
    material->SetTextureScale("_MainTex", {2, 1});
    auto quad = Quad(-1, -1, 1, 1, 1);
    const Engine::DrawItem items[] = {Item(quad, material)};
    renderer->Render(Ortho(), items);
    auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, 8, 32, RED));
    EXPECT_TRUE(PixelNear(screen, 24, 32, GREEN));
    EXPECT_TRUE(PixelNear(screen, 40, 32, RED));
    EXPECT_TRUE(PixelNear(screen, 56, 32, GREEN));
    // Half a texture over: green first.
    material->SetTextureOffset("_MainTex", {0.5F, 0});
    renderer->Render(Ortho(), items);
    screen = Screen();
    EXPECT_TRUE(PixelNear(screen, 8, 32, GREEN));
}

TEST_F(RenderTest, OrthographicSizeIsHalfTheHeightOfAnyTarget) {
    // A 32 x 16 target at size 1 sees y in -1..1 and x in -2..2.
    auto target = Engine::RenderTexture::Create(32, 16, false);
    auto material = Unlit();
    auto rightEdge = Quad(1.5F, -1, 2, 1, 1, RED);
    auto top = Quad(-2, 0.5F, -1.5F, 1, 1, GREEN);
    auto view = Ortho();
    view.target = target.get();
    const Engine::DrawItem items[] = {Item(rightEdge, material), Item(top, material)};
    renderer->Render(view, items);
    const Engine::Image image = target->ReadPixels().value_or(Engine::Image{});
    ASSERT_FALSE(image.Empty());
    EXPECT_TRUE(PixelNear(image, 30, 8, RED));
    EXPECT_TRUE(PixelNear(image, 27, 8, BLACK));
    EXPECT_TRUE(PixelNear(image, 1, 14, GREEN));
    EXPECT_TRUE(PixelNear(image, 1, 10, BLACK));
}

TEST_F(RenderTest, AMultisampledScreenIsCapturedResolved) {
    renderer.reset();
    context.reset();
    context = Engine::GlContext::Create({.width = SCREEN_SIZE, .height = SCREEN_SIZE, .samples = 4});
    ASSERT_TRUE(context);
    renderer = std::make_unique<Engine::CameraRenderer>();
    if (context->Samples() == 1) GTEST_SKIP() << "the driver offers no multisampled screen";

    // Green over the left half of the screen.
    auto mesh = Quad(-1, -1, 0, 1, 1, GREEN);
    auto material = Unlit();
    const Engine::DrawItem items[] = {Item(mesh, material)};
    renderer->Render(Ortho(), items);

    // A capture of the screen is the picture as it is read.
    const auto screen = Screen();
    ASSERT_TRUE(PixelNear(screen, 2, SCREEN_SIZE / 2, GREEN));
    ASSERT_TRUE(PixelNear(screen, SCREEN_SIZE - 3, SCREEN_SIZE / 2, BLACK));
    const auto captured = Engine::Texture::Capture();
    ASSERT_TRUE(captured);
    const Engine::Image back = captured->ReadPixels().value_or(Engine::Image{});
    ASSERT_GT(back.Width(), 0);
    EXPECT_TRUE(PixelNear(back, 2, SCREEN_SIZE / 2, GREEN));
    EXPECT_TRUE(PixelNear(back, SCREEN_SIZE - 3, SCREEN_SIZE / 2, BLACK));
}
