#include "UiFixture.h"
#include "engine/ui/RectMask.h"

using Engine::UI::RectMask;
using Testing::BLACK;
using Testing::GREEN;
using Testing::PixelNear;
using Testing::RED;
using Testing::WHITE;

namespace {

class Masks : public Testing::UiFixture {
protected:
    Masks() : canvas(&MakeCanvas()) {}

    // A mask of `side` units in the middle of the 64 x 64 screen, turned by `degrees`.
    RectMask& MakeMask(float side, float degrees, Engine::Object* parent = nullptr) {
        auto& object = Engine::Object::Create("mask", parent ? parent : &canvas->GetObject());
        Engine::UI::RectTransform::Of(object).SetSizeDelta({side, side});
        object.GetTransform().SetLocalEulerAngles({0, 0, degrees});
        return object.AddBehaviour<RectMask>();
    }

    Engine::UI::Canvas* canvas;
};

TEST_F(Masks, AMaskClipsARotatedChildToItsRectangle) {
    RectMask& mask = MakeMask(24, 0);
    // A square of 40 turned by 45 degrees: its corners reach past the mask on every side.
    auto& child =
        MakeImage(mask.GetObject(), {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {40, 40}}, Testing::WHITE_COLOR);
    child.GetTransform().SetLocalEulerAngles({0, 0, 45});

    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32, 32, WHITE));
    EXPECT_TRUE(PixelNear(frame, 22, 42, WHITE)); // a corner of the mask, inside the diamond
    EXPECT_TRUE(PixelNear(frame, 32, 48, BLACK)); // inside the diamond, above the mask
    EXPECT_TRUE(PixelNear(frame, 12, 32, BLACK)); // inside the diamond, left of the mask

    // Switched off, the whole diamond shows.
    mask.SetEnabled(false);
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32, 48, WHITE));

    // Not maskable: the mask lets it be.
    mask.SetEnabled(true);
    child.SetMaskable(false);
    EXPECT_TRUE(PixelNear(Frame(), 12, 32, WHITE));
}

TEST_F(Masks, ARotatedMaskClipsExactlyAndFollowsWhenItTurns) {
    RectMask& mask = MakeMask(30, 45);
    MakeImage(mask.GetObject(), {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {60, 60}}, Testing::WHITE_COLOR);

    // The mask is a diamond reaching 21 pixels from the centre along the axes.
    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32 + 18, 32, WHITE));
    EXPECT_TRUE(PixelNear(frame, 32, 32 - 18, WHITE));
    EXPECT_TRUE(PixelNear(frame, 32 + 13, 32 + 13, BLACK));
    EXPECT_TRUE(PixelNear(frame, 32 - 13, 32 - 13, BLACK));

    mask.GetTransform().SetLocalEulerAngles({0, 0, 0});
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32 + 13, 32 + 13, WHITE));
    EXPECT_TRUE(PixelNear(frame, 32 + 18, 32, BLACK));
}

TEST_F(Masks, NestedMasksClipToBoth) {
    RectMask& outer = MakeMask(40, 0);
    RectMask& inner = MakeMask(24, 0, &outer.GetObject());
    // The inner mask moves right, half out of the outer one.
    inner.GetTransform().SetLocalPosition({16, 0, 0});
    MakeImage(inner.GetObject(), {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {60, 60}}, Testing::WHITE_COLOR);

    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 48, 32, WHITE)); // inside both
    EXPECT_TRUE(PixelNear(frame, 55, 32, BLACK)); // inside the inner one, past the outer one
    EXPECT_TRUE(PixelNear(frame, 30, 32, BLACK)); // inside the outer one, left of the inner one
}

TEST_F(Masks, AScrolledListDrawsOnlyWhatShowsThroughItsMask) {
    // A column of eight bars, 10 high every 12 units, in a content that scrolls inside a mask of 24 (pixels 20 to
    // 44). The first bar crosses the mask's top edge and the third its bottom one; the rest lie wholly below.
    RectMask& mask = MakeMask(24, 0);
    auto& content = Engine::Object::Create("content", &mask.GetObject());
    Engine::UI::RectTransform::Of(content).SetSizeDelta({24, 24});
    std::vector<Engine::UI::Image*> bars;
    for (int i = 0; i < 8; ++i) {
        const float y = 8.0F - (12.0F * static_cast<float>(i));
        bars.push_back(&MakeImage(content, {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, y}, {20, 10}},
                                  i % 2 == 0 ? Testing::RED_COLOR : Testing::GREEN_COLOR));
    }
    // One that ignores the mask draws wherever it lies.
    auto& loose =
        MakeImage(content, {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {-25, -20}, {6, 6}}, Testing::WHITE_COLOR);
    loose.SetMaskable(false);
    Engine::Graphics& graphics = *Runtime().GetGraphics();
    const auto drawn = [&] {
        graphics.ResetStats();
        return Frame();
    };

    auto frame = drawn();
    EXPECT_EQ(graphics.Stats().items, 4);
    // Clipped at both edges, and drawn up to them.
    EXPECT_TRUE(PixelNear(frame, 32, 43, RED));
    EXPECT_TRUE(PixelNear(frame, 32, 44, BLACK));
    EXPECT_TRUE(PixelNear(frame, 32, 28, GREEN));
    EXPECT_TRUE(PixelNear(frame, 32, 20, RED));
    EXPECT_TRUE(PixelNear(frame, 32, 19, BLACK));
    EXPECT_TRUE(PixelNear(frame, 7, 12, WHITE)) << "the loose one, outside the mask";

    // Scrolled up by three bars: the fourth to the sixth show, and no others are drawn.
    content.GetTransform().SetLocalPosition({0, 36, 0});
    frame = drawn();
    EXPECT_EQ(graphics.Stats().items, 4);
    EXPECT_TRUE(PixelNear(frame, 32, 43, GREEN));
    EXPECT_TRUE(PixelNear(frame, 32, 28, RED));
    EXPECT_TRUE(PixelNear(frame, 32, 20, GREEN));

    // Scrolled right out of view, only the loose one is left; back, and all is as it was.
    content.GetTransform().SetLocalPosition({40, 0, 0});
    frame = drawn();
    EXPECT_EQ(graphics.Stats().items, 1);
    EXPECT_TRUE(PixelNear(frame, 32, 32, BLACK));
    content.GetTransform().SetLocalPosition({0, 0, 0});
    frame = drawn();
    EXPECT_EQ(graphics.Stats().items, 4);
    EXPECT_TRUE(PixelNear(frame, 32, 43, RED));

    // A mask that grows brings the fourth bar in: up to its new edge.
    Engine::UI::RectTransform::Of(mask.GetObject()).SetSizeDelta({24, 50});
    frame = drawn();
    EXPECT_EQ(graphics.Stats().items, 5);
    EXPECT_TRUE(PixelNear(frame, 32, 8, GREEN));
    EXPECT_TRUE(PixelNear(frame, 32, 6, BLACK));
}

} // namespace
