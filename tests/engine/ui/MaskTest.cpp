#include "UiFixture.h"
#include "engine/ui/RectMask.h"

using Engine::UI::RectMask;
using Testing::BLACK;
using Testing::PixelNear;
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

} // namespace
