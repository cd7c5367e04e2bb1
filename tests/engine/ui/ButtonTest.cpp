/*
 * Drives one button with pointer events and checks its clicks, selection state and tint, including
 * how drags, input locks and canvas groups affect them. The fixture makes the button and counts
 * its clicks in a member. Within a test that count is a running total, so each check depends on
 * the steps before it.
 */
#include "engine/ui/Button.h"

#include "WidgetFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using Engine::UI::Button;
using Engine::UI::SelectionState;

class Buttons : public Testing::WidgetFixture {
protected:
    Buttons() {
        auto& object = Place("button", {50, 50}, {40, 20});
        image = &object.AddBehaviour<Engine::UI::Image>();
        button = &object.AddBehaviour<Button>();
        button->OnClick().Add([this] { ++clicks; });
    }

    Engine::UI::Image* image;
    Button* button;
    int clicks = 0;
};

TEST_F(Buttons, ClicksOnceForAPressAndReleaseOnIt) {
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);

    // Pressed on it, released elsewhere; pressed elsewhere, released on it.
    Down({50, 50});
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Pressed);
    Move({90, 90});
    Up({90, 90});
    Down({90, 90});
    Up({50, 50});
    EXPECT_EQ(clicks, 1);

    // A small movement that stays on it is still a click.
    Drag({45, 50}, {52, 53});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Buttons, AScrollViewAroundItTakesALongDragAndTheClickWithIt) {
    struct Dragger : Engine::Behaviour, Engine::DragHandler {
        // An empty handler is enough: what matters is that an object above the button accepts
        // drags.
        void OnDrag(Engine::PointerEventData&) override {}
    };
    canvas->GetObject().AddBehaviour<Dragger>();
    Drag({50, 50}, {53, 50});
    EXPECT_EQ(clicks, 1);
    // The move of 3 above still clicked. This one goes 8 each way, about 11.3 in all, which is
    // long enough to become the canvas's drag, so the count stays at 1.
    Drag({50, 50}, {58, 58});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TakesNoClickWhileLockedOrNotInteractable) {
    {
        // The lock lasts as long as this variable, so the braces set how long input is blocked.
        // Without a name it would be destroyed at once, before the tap.
        auto lock = Engine::EventSystem::Current().Lock(button);
        Tap({50, 50});
    }
    EXPECT_EQ(clicks, 0);

    // A lock taken mid-press cancels it: released, no click.
    Down({50, 50});
    {
        auto lock = Engine::EventSystem::Current().Lock(button);
        Frames(1);
        // The press had already selected the button, so losing the pressed state leaves it
        // Selected and not Normal.
        EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Selected);
        Up({50, 50});
    }
    EXPECT_EQ(clicks, 0);

    button->SetInteractable(false);
    Tap({50, 50});
    // Press needs no pointer, yet it too must give no click while the button is not interactable.
    button->Press();
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);

    auto& group = canvas->GetObject().AddBehaviour<Engine::UI::CanvasGroup>();
    group.SetInteractable(false);
    // The button's own flag is on again, so Disabled comes from the group on the canvas above it.
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Disabled);
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, ATintFadesToThePressedColourAndBack) {
    Engine::UI::ColorBlock colors;
    // Highlighted and selected are plain white, so after the release the picture can return to its
    // first colour although the button stays selected.
    colors.highlightedColor = {1, 1, 1, 1};
    colors.selectedColor = {1, 1, 1, 1};
    colors.pressedColor = {0.5F, 0.5F, 0.5F, 1};
    colors.disabledColor = {0.25F, 0.25F, 0.25F, 1};
    colors.fadeDuration = 0.1F;
    button->SetColors(colors);
    image->SetColor({1, 0.8F, 0, 1});
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, {255, 204, 0, 255}));

    Down({50, 50});
    // Part of the way after two of six frames, there after six.
    const auto partWay = Frame().Pixel(50, 50);
    EXPECT_GT(partWay.r, 140);
    EXPECT_LT(partWay.r, 245);
    // Two of the six frames have passed, so four more end the fade.
    Frames(4);
    // The tint multiplies the image's colour: 0.5 x 255 is about 128 and 0.5 x 204 = 102. The
    // disabled tint further down gives 0.25 x 255, about 64, and 0.25 x 204 = 51.
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, {128, 102, 0, 255}));
    EXPECT_EQ(image->Color(), (Engine::Color{1, 0.8F, 0, 1})); // the graphic's own colour stays

    Up({50, 50});
    Frames(6);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, {255, 204, 0, 255}));

    button->SetInteractable(false);
    Frames(6);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, {64, 51, 0, 255}));
}

TEST_F(Buttons, APressSelectsItAndAPressElsewhereDeselects) {
    Tap({50, 50});
    EXPECT_EQ(Engine::EventSystem::Current().Selected(), &button->GetObject());
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Selected);
    Tap({5, 5});
    EXPECT_EQ(Engine::EventSystem::Current().Selected(), nullptr);
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Normal);
}

} // namespace
