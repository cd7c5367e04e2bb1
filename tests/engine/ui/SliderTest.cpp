/*
 * Checks that a slider keeps its value, fill and handle in step, whether the value is set by code
 * or by a pointer. The fixture builds the track and wires the slider to it; the tests then set
 * values or send pointer events and read back the value, the edges on screen and the list of
 * notified values. The range of 0 to 10 lies over 80 units starting at x 10, so one step of value
 * is 8 units.
 */
#include "engine/ui/Slider.h"

#include "WidgetFixture.h"

#include <vector>

namespace {

using Engine::UI::Slider;

// A track from x 10 to 90 at y 50, a fill inside it and a 10-wide handle in a sliding area as long as the track.
class Sliders : public Testing::WidgetFixture {
protected:
    Sliders() {
        auto& track = Place("track", {50, 50}, {80, 10});
        track.AddBehaviour<Engine::UI::Image>().SetColor({0.2F, 0.2F, 0.2F, 1});
        auto& fillArea = Place("fill-area", {0, 0}, {80, 10}, &track);
        auto& fillObject = Engine::Object::Create("fill", &fillArea);
        fill = &Engine::UI::RectTransform::Of(fillObject);
        // With no size of its own, the fill is exactly as long as its anchors span.
        fill->SetSizeDelta({0, 0});
        fillObject.AddBehaviour<Engine::UI::Image>().SetColor(Testing::GREEN_COLOR);
        auto& handleArea = Place("handle-area", {0, 0}, {80, 10}, &track);
        auto& handleObject = Engine::Object::Create("handle", &handleArea);
        handle = &Engine::UI::RectTransform::Of(handleObject);
        handle->SetSizeDelta({10, 0});
        handleObject.AddBehaviour<Engine::UI::Image>().SetColor(Testing::WHITE_COLOR);
        slider = &track.AddBehaviour<Slider>();
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->SetMaxValue(10);
        // Added last, so the list holds what the tests cause and nothing from the set-up above.
        slider->OnValueChanged().Add([this](float value) { values.push_back(value); });
    }

    [[nodiscard]] float HandleCentre() const {
        const auto corners = handle->WorldCorners();
        return (corners[0].x + corners[2].x) / 2;
    }
    [[nodiscard]] float FillEnd() const { return fill->WorldCorners()[2].x; }

    Engine::UI::RectTransform* fill;
    Engine::UI::RectTransform* handle;
    Slider* slider;
    std::vector<float> values;
};

TEST_F(Sliders, FillAndHandleFollowTheValue) {
    slider->SetValue(2.5F);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25F);
    // A quarter of 80 past the track's start at 10.
    EXPECT_FLOAT_EQ(HandleCentre(), 30);
    EXPECT_FLOAT_EQ(FillEnd(), 30);
    const auto frame = Frame();
    EXPECT_TRUE(Testing::PixelNear(frame, 15, 50, Testing::GREEN));
    EXPECT_TRUE(Testing::PixelNear(frame, 30, 50, Testing::WHITE));
    EXPECT_TRUE(Testing::PixelNear(frame, 60, 50, {51, 51, 51, 255}));

    slider->SetValue(-3);
    EXPECT_EQ(slider->Value(), 0);
    slider->SetDirection(Slider::Direction::RightToLeft);
    // The direction is reversed, so the highest value puts the handle at the left end; turning it
    // round adds no entry to the list.
    slider->SetValue(10);
    EXPECT_FLOAT_EQ(HandleCentre(), 10);
    EXPECT_EQ(values, (std::vector<float>{2.5F, 0, 10}));
}

TEST_F(Sliders, ADragMovesItAndWholeNumbersSnap) {
    slider->SetWholeNumbers(true);
    // Taken by the handle 2 units off its centre, it keeps that grip.
    Drag({12, 50}, {45, 55}, 4);
    // The pointer at 45 less the grip of 2 puts the centre at 43, a value of 4.125; it snaps to 4,
    // which draws the handle at 10 + 4 * 8 = 42.
    EXPECT_EQ(slider->Value(), 4);
    EXPECT_FLOAT_EQ(HandleCentre(), 42);
    for (float value : values)
        EXPECT_EQ(value, static_cast<float>(static_cast<int>(value)));

    Drag({42, 50}, {200, 50});
    // A pointer far past the end is held to the maximum.
    EXPECT_EQ(slider->Value(), 10);
}

TEST_F(Sliders, PressingTheTrackJumpsToTheFinger) {
    Down({70, 50});
    // Read before the release, since the press alone must move it: (70 - 10) / 80 of 10 is 7.5.
    EXPECT_FLOAT_EQ(slider->Value(), 7.5F);
    Move({74, 50});
    Up({74, 50});
    EXPECT_FLOAT_EQ(slider->Value(), 8);

    // An interactable slider would go to 1.25 on this tap.
    slider->SetInteractable(false);
    Tap({20, 50});
    EXPECT_FLOAT_EQ(slider->Value(), 8);
}

} // namespace
