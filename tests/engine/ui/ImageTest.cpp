#include "UiFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"

#include <vector>

using Engine::UI::FillMethod;
using Engine::UI::Image;
using Engine::UI::ImageType;
using Testing::BLACK;
using Testing::BLUE;
using Testing::GREEN;
using Testing::PixelNear;
using Testing::RED;
using Testing::WHITE;

namespace {

class Images : public Testing::UiFixture {
protected:
    Images() : canvas(&MakeCanvas()) {}

    // A 48 x 48 image in the middle of the 64 x 64 screen: its pixels run from 8 to 56.
    Image& Centred(Engine::Color color = Testing::WHITE_COLOR) {
        return MakeImage(canvas->GetObject(), {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {48, 48}}, color);
    }

    Engine::UI::Canvas* canvas;
};

TEST_F(Images, NineSlicingKeepsTheCornersAtTheirSize) {
    // 16 x 16 texels: 4-texel borders, red corners, green edges, a blue centre.
    auto texture = MakeTexture(16, [](int x, int y) {
        const bool edgeX = x < 4 || x >= 12;
        const bool edgeY = y < 4 || y >= 12;
        return edgeX && edgeY ? RED : (edgeX || edgeY ? GREEN : BLUE);
    });
    auto sprite = Engine::UI::Sprite::Create(texture, {.border = {4, 4, 4, 4}});
    Image& image = Centred();
    image.SetSprite(sprite);
    image.SetType(ImageType::Sliced);

    auto frame = Frame();
    // Every corner stays 4 pixels square; the edges stretch along, the centre both ways.
    for (const glm::ivec2 corner : {glm::ivec2(9, 9), glm::ivec2(54, 9), glm::ivec2(9, 54), glm::ivec2(54, 54)})
        EXPECT_TRUE(PixelNear(frame, corner.x, corner.y, RED)) << corner.x << ", " << corner.y;
    EXPECT_TRUE(PixelNear(frame, 14, 9, GREEN));
    EXPECT_TRUE(PixelNear(frame, 9, 30, GREEN));
    EXPECT_TRUE(PixelNear(frame, 14, 14, BLUE));
    EXPECT_TRUE(PixelNear(frame, 32, 32, BLUE));

    // Without its centre, the frame alone.
    image.SetFillCenter(false);
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32, 32, BLACK));
    EXPECT_TRUE(PixelNear(frame, 32, 9, GREEN));

    // Borders wider than the rectangle shrink in proportion: a 6-pixel image is half corner, half corner.
    image.Rect().SetSizeDelta({6, 6});
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 30, 30, RED));
    EXPECT_TRUE(PixelNear(frame, 33, 33, RED));

    // Stretched simply, a corner covers a quarter of the sprite's size: 12 pixels.
    image.Rect().SetSizeDelta({48, 48});
    image.SetType(ImageType::Simple);
    EXPECT_TRUE(PixelNear(Frame(), 14, 14, RED));
}

// A picture of one colour.
Engine::Image Solid(int width, int height, Engine::Color32 color, int channels = 4) {
    Engine::Image picture(width, height, channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, color);
    return picture;
}

TEST_F(Images, PackedPicturesShareATextureDrawInOneGoAndLookAsTheyWouldAlone) {
    Engine::Image framed = Solid(8, 8, RED);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            framed.SetPixel(x, y, BLUE);
    const std::vector<Engine::UI::SpriteAtlas::Entry> entries{{Solid(6, 6, GREEN), {}},
                                                              {Engine::Image(), {}},
                                                              {std::move(framed), {.border = {2, 2, 2, 2}}},
                                                              {Solid(3, 9, WHITE, 3), {.pixelsPerUnit = 50}}};
    const auto sprites = Engine::UI::SpriteAtlas::Pack(entries);
    ASSERT_EQ(sprites.size(), 4U);
    EXPECT_EQ(sprites[1], nullptr) << "an empty picture";
    ASSERT_TRUE(sprites[0] && sprites[2] && sprites[3]);
    EXPECT_EQ(sprites[0]->GetTexture(), sprites[2]->GetTexture());
    EXPECT_EQ(sprites[0]->GetTexture(), sprites[3]->GetTexture());
    EXPECT_EQ(sprites[2]->Border(), glm::vec4(2));
    EXPECT_EQ(sprites[3]->PixelsPerUnit(), 50);
    EXPECT_EQ(sprites[3]->GetRect().Size(), glm::vec2(3, 9));
    Image& white = MakeImage(canvas->GetObject(), {.position = {0, 28}, .size = {6, 6}}, Testing::WHITE_COLOR);
    white.SetSprite(sprites[3]);

    // Side by side, stretched well beyond their texels: the green one stays green to its edges (no texel of a
    // neighbour in the texture creeps in), the sliced one keeps its red rim round a blue middle.
    Image& green = MakeImage(canvas->GetObject(), {.position = {-16, 0}, .size = {24, 48}}, Testing::WHITE_COLOR);
    green.SetSprite(sprites[0]);
    Image& sliced = MakeImage(canvas->GetObject(), {.position = {16, 0}, .size = {24, 48}}, Testing::WHITE_COLOR);
    sliced.SetSprite(sprites[2]);
    sliced.SetType(ImageType::Sliced);
    Engine::Graphics& graphics = *Runtime().GetGraphics();
    Frames(1);
    graphics.ResetStats();
    const auto frame = Frame();
    EXPECT_EQ(graphics.Stats().drawCalls, 1);
    for (const glm::ivec2 at :
         {glm::ivec2(4, 8), glm::ivec2(27, 8), glm::ivec2(4, 55), glm::ivec2(27, 55), glm::ivec2(16, 32)})
        EXPECT_TRUE(PixelNear(frame, at.x, at.y, GREEN, 8)) << at.x << ", " << at.y;
    for (const glm::ivec2 at : {glm::ivec2(37, 9), glm::ivec2(58, 54), glm::ivec2(48, 9)})
        EXPECT_TRUE(PixelNear(frame, at.x, at.y, RED, 8)) << at.x << ", " << at.y;
    EXPECT_TRUE(PixelNear(frame, 48, 32, BLUE, 8));
    EXPECT_TRUE(PixelNear(frame, 32, 60, WHITE, 8)) << "a picture of three channels";

    // More than one texture could hold: nothing is packed.
    const std::vector<Engine::UI::SpriteAtlas::Entry> huge{{Solid(8, 8, RED), {}},
                                                           {Solid(Engine::UI::SpriteAtlas::MAX_SIDE, 8, RED), {}}};
    for (const auto& sprite : Engine::UI::SpriteAtlas::Pack(huge))
        EXPECT_EQ(sprite, nullptr);
}

TEST_F(Images, APictureStretchedAheadDrawsAsNineSlicingDrawsIt) {
    // Borders of other widths on each side, so that a side taken for another shows; a ramp in both directions
    // inside them, so that a stretch of the wrong span shows.
    Engine::Image picture(16, 16, 4);
    const glm::vec4 border{5, 3, 2, 4};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool rim = x < 5 || y < 3 || x >= 14 || y >= 12;
            picture.SetPixel(x, y,
                             {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                              static_cast<std::uint8_t>(rim ? 255 : 0), 255});
        }
    }
    Image& sliced = MakeImage(canvas->GetObject(), {.position = {0, 16}, .size = {48, 24}}, Testing::WHITE_COLOR);
    sliced.SetSprite(Engine::UI::Sprite::Create(Engine::Texture::FromImage(picture), {.border = border}));
    sliced.SetType(ImageType::Sliced);
    Image& ahead = MakeImage(canvas->GetObject(), {.position = {0, -16}, .size = {48, 24}}, Testing::WHITE_COLOR);

    // Wide, and narrower than the side borders together, which then shrink.
    for (const glm::ivec2 size : {glm::ivec2(48, 24), glm::ivec2(6, 24)}) {
        sliced.Rect().SetSizeDelta(size);
        ahead.Rect().SetSizeDelta(size);
        const Engine::Image stretched = picture.Sliced(size.x, size.y, border);
        ASSERT_EQ(stretched.Width(), size.x);
        ahead.SetSprite(Engine::UI::Sprite::Create(Engine::Texture::FromImage(stretched)));
        const auto frame = Frame();
        const int left = 32 - (size.x / 2);
        for (int y = 0; y < size.y; ++y)
            for (int x = left; x < left + size.x; ++x)
                ASSERT_TRUE(PixelNear(frame, x, 4 + y, frame.Pixel(x, 36 + y), 6)) << size.x << " wide, row " << y;
    }
    EXPECT_TRUE(picture.Sliced(0, 4, border).Empty());
    EXPECT_TRUE(Engine::Image().Sliced(4, 4, border).Empty());
    EXPECT_TRUE(picture.Sliced(Engine::Image::MAX_SIDE + 1, 4, border).Empty());
}

TEST_F(Images, FillsCutTheImageByMethodAndOrigin) {
    struct Probe {
        glm::ivec2 at;
        bool filled;
    };
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        std::vector<Probe> probes;
    };
    using namespace Engine::UI::FillOrigin;
    // The image spans 8..56 with its centre at 32; probes sit well inside each region.
    const Case cases[] = {
        {"horizontal from the left, 30%", FillMethod::Horizontal, LEFT, 0.3F, {{{12, 32}, true}, {{30, 32}, false}}},
        {"horizontal from the right, half", FillMethod::Horizontal, RIGHT, 0.5F, {{{48, 32}, true}, {{16, 32}, false}}},
        {"vertical from the top, half", FillMethod::Vertical, TOP, 0.5F, {{{32, 50}, true}, {{32, 14}, false}}},
        {"vertical, all of it", FillMethod::Vertical, BOTTOM, 1.0F, {{{10, 10}, true}, {{54, 54}, true}}},
        {"nothing", FillMethod::Horizontal, LEFT, 0.0F, {{{32, 32}, false}}},
        // Clockwise from the top: a quarter is the upper right quarter, its corner included.
        {"radial, a quarter",
         FillMethod::Radial360,
         LEFT,
         0.25F,
         {{{44, 44}, true}, {{54, 54}, true}, {{20, 44}, false}, {{44, 20}, false}}},
        {"radial, to the lower right corner",
         FillMethod::Radial360,
         LEFT,
         0.375F,
         {{{50, 26}, true}, {{38, 12}, false}, {{20, 20}, false}}},
        {"radial, three quarters",
         FillMethod::Radial360,
         LEFT,
         0.75F,
         {{{20, 20}, true}, {{10, 10}, true}, {{44, 20}, true}, {{20, 44}, false}}},
        {"radial, all of it", FillMethod::Radial360, LEFT, 1.0F, {{{10, 54}, true}, {{54, 10}, true}}},
    };
    Image& image = Centred();
    image.SetType(ImageType::Filled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        const auto frame = Frame();
        for (const auto& probe : c.probes)
            EXPECT_TRUE(PixelNear(frame, probe.at.x, probe.at.y, probe.filled ? WHITE : BLACK))
                << probe.at.x << ", " << probe.at.y;
    }
}

TEST_F(Images, PreserveAspectAndNativeSizeFollowTheSprite) {
    // 16 x 8 texels, all green.
    auto texture = MakeTexture(16, [](int, int) { return GREEN; });
    auto sprite = Engine::UI::Sprite::Create(texture, {.rect = {0, 0, 16, 8}, .pixelsPerUnit = 50});
    Image& image = Centred();
    image.SetSprite(sprite);
    image.SetPreserveAspect(true);
    // 48 wide, so 24 high about the middle: 20..44.
    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32, 22, GREEN));
    EXPECT_TRUE(PixelNear(frame, 32, 17, BLACK));

    // 50 texels per unit against the canvas's 100: each texel is two units.
    image.SetNativeSize();
    EXPECT_EQ(image.Rect().GetRect().Size(), glm::vec2(32, 16));
}

TEST_F(Images, RawImagesShowTheirRectangleOfTheTexture) {
    // Left half red, right half blue, in 2 x 2 quarters: the top row brighter.
    auto texture = MakeTexture(2, [](int x, int y) {
        const auto level = static_cast<std::uint8_t>(y == 1 ? 255 : 128);
        return x == 0 ? Engine::Color32{level, 0, 0, 255} : Engine::Color32{0, 0, level, 255};
    });
    auto& object = Engine::Object::Create("raw", &canvas->GetObject());
    auto& raw = object.AddBehaviour<Engine::UI::RawImage>();
    raw.SetTexture(texture);
    raw.Rect().SetSizeDelta({64, 64});
    // The upper right quarter, as the popup buttons pick theirs.
    raw.SetUvRect({0.5F, 0.5F, 0.5F, 0.5F});
    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 10, 10, BLUE));
    EXPECT_TRUE(PixelNear(frame, 54, 54, BLUE));

    raw.SetUvRect({0, 0, 0.5F, 0.5F});
    raw.SetColor({1, 1, 1, 0.5F});
    EXPECT_TRUE(PixelNear(Frame(), 32, 32, {64, 0, 0, 255}));

    raw.SetNativeSize();
    EXPECT_EQ(raw.Rect().GetRect().Size(), glm::vec2(1, 1));
}

TEST_F(Images, ANewColourRecoloursTheMeshAndDrawsAsAFreshBuildWould) {
    // A sliced panel that pulses by its colour, beside a twin that is built afresh in each colour; both under a
    // half-transparent group and a tint, so that every multiplier of the vertex colours takes part.
    auto texture = MakeTexture(16, [](int x, int y) {
        return x < 4 || y < 4 ? Engine::Color32{200, 100, 50, 255} : Engine::Color32{60, 120, 240, 255};
    });
    auto sprite = Engine::UI::Sprite::Create(texture, {.border = {4, 4, 4, 4}});
    auto& group = canvas->GetObject().AddBehaviour<Engine::UI::CanvasGroup>();
    group.SetAlpha(0.5F);
    const auto panel = [&](float x) -> Image& {
        Image& image =
            MakeImage(canvas->GetObject(), {{0, 0.5F}, {0, 0.5F}, {0, 0.5F}, {x, 0}, {28, 40}}, Testing::WHITE_COLOR);
        image.SetSprite(sprite);
        image.SetType(ImageType::Sliced);
        image.CrossFadeColor({1, 0.5F, 1, 1}, 0, true, true);
        return image;
    };
    Image& pulsing = panel(2);
    Image& twin = panel(34);
    Frames(2);
    auto& updater = Engine::UI::CanvasUpdater::Current();

    const Engine::Color colours[] = {{1, 0, 0, 1}, {0.3F, 0.7F, 0.9F, 0.6F}, {0, 0, 0, 1}, {1, 1, 1, 0.25F}};
    for (const Engine::Color colour : colours) {
        SCOPED_TRACE(testing::Message() << colour.r << " " << colour.g << " " << colour.b << " " << colour.a);
        const auto before = updater.Rebuilds();
        pulsing.SetColor(colour);
        Frames(1);
        EXPECT_EQ(updater.Rebuilds().meshes, before.meshes);
        EXPECT_EQ(updater.Rebuilds().colors, before.colors + 1);
        twin.SetColor(colour);
        twin.SetVerticesDirty();
        const auto frame = Frame();
        if (colour.r > 0.0F) EXPECT_GT(frame.Pixel(16, 32).r, 0);
        // Border (lower left) and centre of each: the same pixels, exactly.
        for (const glm::ivec2 at : {glm::ivec2(3, 13), glm::ivec2(16, 32)}) {
            const Engine::Color32 expected = frame.Pixel(at.x + 32, at.y);
            EXPECT_TRUE(PixelNear(frame, at.x, at.y, expected, 0)) << at.x << ", " << at.y;
        }
    }

    // The group's alpha, too, only recolours.
    const auto before = updater.Rebuilds();
    group.SetAlpha(0.8F);
    Frames(1);
    EXPECT_EQ(updater.Rebuilds().meshes, before.meshes);
    EXPECT_EQ(updater.Rebuilds().colors, before.colors + 2);
}

} // namespace
