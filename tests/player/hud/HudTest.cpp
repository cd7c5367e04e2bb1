/*
 * Checks the overlay that lies over the book: the loading bar, the hint bubble, the row of popup
 * buttons and the HUD's panels. The Overlay tests drive the HUD object directly and step time with
 * Seconds, since fades and slides advance by frames. PopupButtonRow loads a book with two popups
 * and follows one button through its states by the colour at its middle. Panels loads a book with
 * a HUD scene and counts how often a panel is told to hide. Screen positions are in pixels from
 * the bottom left, while the overlay's own sizes are in units, eight to a pixel here.
 */
#include "player/hud/HUD.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Image.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerFixture.h"
#include "player/PopupCanvas.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/hud/HUDPanel.h"
#include "player/hud/Hint.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/ui/PopupButton.h"
#include "player/ui/PopupButtons.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Hint;
using BookPlayer::HUD;
using Engine::UI::CanvasGroup;
using Engine::UI::RectTransform;

namespace {

// A 4:3 screen, narrower than the hint's default 16:9 shape; the button rectangles in the hint
// test are laid out for exactly this size.
constexpr glm::ivec2 SCREEN{256, 192};
// Screen pixels per overlay unit: the overlay is 1536 units high.
constexpr float SCALE = 192.0f / 1536.0f;
constexpr int FRAMES_PER_SECOND = 60;

class Overlay : public Testing::PlayerFixture {
protected:
    Overlay() : PlayerFixture(SCREEN) {}

    // One frame lets the overlay be laid out, so that rectangles can be read before a test does
    // anything.
    void SetUp() override { Frames(1); }

    HUD& Hud() { return *Player().hud; }
    Hint& Bubble() { return *Hud().hint; }
    // The object must carry a CanvasGroup, as the result of the lookup is used unchecked.
    float Alpha(Engine::Object& object) { return object.GetBehaviour<CanvasGroup>()->Alpha(); }
    // Rounds to the nearest frame, so that a float just short of a whole number does not lose one:
    // 0.15 s is 9 frames and 0.25 s is 15.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * FRAMES_PER_SECOND))); }
};

TEST_F(Overlay, GroupsFadeInAndOutAndIgnoreARequestForWhereTheyAre) {
    CanvasGroup& group = *Hud().loadingProgressHud;
    Engine::Object& object = group.GetObject();
    // A fade is found by its group and this tag together, so the checks below see this group's
    // fade and no other tween.
    const std::string tag = HUD::FadeTag(group);
    ASSERT_FALSE(object.ActiveSelf());
    Hud().SetLoading(false);
    EXPECT_FALSE(Tween::IsRunning(TweenTarget(&group), tag)) << "hiding what is hidden starts nothing";

    Hud().SetLoading(true);
    EXPECT_TRUE(object.ActiveSelf());
    // The object is switched on at once but starts fully transparent; the fade does the rest.
    EXPECT_EQ(group.Alpha(), 0.0f);
    Seconds(0.1f);
    EXPECT_GT(group.Alpha(), 0.1f);
    EXPECT_LT(group.Alpha(), 0.9f);
    // With the 0.1 s above this makes 0.25 s, by which time the fade must be over.
    Seconds(0.15f);
    EXPECT_EQ(group.Alpha(), 1.0f);
    Hud().SetLoading(true);
    EXPECT_FALSE(Tween::IsRunning(TweenTarget(&group), tag)) << "showing what is shown starts nothing";

    Hud().SetLoading(false);
    Seconds(0.1f);
    // Hiding runs the other way round: the object stays on while it fades and is switched off only
    // at the end, or the fade could not be seen.
    EXPECT_TRUE(object.ActiveSelf());
    Seconds(0.15f);
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(object.ActiveSelf());
}

TEST_F(Overlay, AFailedLoadTakesTheLoadingBarAway) {
    Engine::Object& loading = Hud().loadingProgressHud->GetObject();
    // A path that does not exist, so the load ends with an error instead of a book.
    const auto outcome = Load(folder.Path() / "nothing-here");
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(loading.ActiveSelf()) << "it showed while the project was looked for";
    // The bar fades out like any other group, so it needs the length of a fade before it is gone.
    Seconds(0.25f);
    EXPECT_FALSE(loading.ActiveSelf());
}

TEST_F(Overlay, HintOptionsSizeTheBubbleFromItsParentsHeight) {
    const float height = RectTransform::Of(Bubble().GetObject()).ParentRect()->GetRect().height;
    ASSERT_NEAR(height, 1536.0f, 0.5f);
    // The default width belongs to a 16:9 picture of the parent's height: 1536 * 16 / 9 is about
    // 2730.7 units, whatever the real width of the screen.
    const float wide = height * 16.0f / 9.0f;
    struct Case {
        int width;
        int height;
        float expectedWidth;
        float expectedHeight;
    };
    // An option of 50 stands for one full measure, so a width of 25 gives half of wide and a
    // height of 20 gives 1536 * 20 / 50 = 614.4. Options of 0 or less take the defaults, full
    // width and a fifth of the height, and a width of 150 is held at twice the width.
    for (const Case& c : {Case{0, 0, wide, height * 0.2f}, Case{50, 20, wide, height * 0.4f},
                          Case{150, -5, wide * 2.0f, height * 0.2f}, Case{25, 100, wide * 0.5f, height * 2.0f}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Bubble().SetOptions(c.width, c.height, {0, 0, 255, 255}, std::nullopt, 40, true);
        EXPECT_NEAR(Bubble().width, c.expectedWidth, 0.01f);
        EXPECT_NEAR(Bubble().height, c.expectedHeight, 0.01f);
        // The computed size must also reach the rectangle that is drawn, not just the bubble's
        // fields.
        const auto& rect = RectTransform::Of(Bubble().GetObject()).GetRect();
        EXPECT_NEAR(rect.width, c.expectedWidth, 0.01f);
        EXPECT_NEAR(rect.height, c.expectedHeight, 0.01f);
    }
}

TEST_F(Overlay, HintOptionsStyleTheText) {
    Hint& bubble = Bubble();
    // The second font is needed below: the first is also the fallback, so a match on it would
    // prove nothing.
    ASSERT_GE(bubble.fonts.size(), 2u) << "the system's fonts are installed";
    Engine::UI::Text& text = *bubble.text;
    const std::string second = bubble.fonts[1]->Name();
    std::string shouting = second;
    for (char& c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bubble.SetOptions(50, 20, {255, 0, 0, 255}, shouting, 40, false);
    EXPECT_EQ(text.GetFont(), bubble.fonts[1]) << "names match ignoring case";
    // The size option is scaled by 2.25, so 40 becomes 90 and the 2 used further down becomes 4.5.
    EXPECT_EQ(text.FontSize(), 90);
    EXPECT_EQ(text.Color(), (Engine::Color{1, 0, 0, 1}));
    EXPECT_FALSE(bubble.border->ActiveSelf());
    bubble.SetOptions(50, 20, {255, 0, 0, 255}, "no such face", 2, true);
    EXPECT_EQ(text.GetFont(), bubble.fonts[0]) << "an unknown name takes the first";
    EXPECT_EQ(text.FontSize(), 4) << "4.5 rounds to the even neighbour";
    EXPECT_TRUE(bubble.border->ActiveSelf());
}

TEST_F(Overlay, AHintSlidesInStaysForItsTimeAndRunsItsHideActionOnce) {
    Hint& bubble = Bubble();
    Engine::Object& object = bubble.GetObject();
    bubble.SetOptions(50, 20, {0, 0, 0, 255}, std::nullopt, 20, true);
    int hidden = 0;
    bubble.Show(Hint::Position::Top, "Tap the cloud", 3.0f, [&] { ++hidden; });
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_EQ(bubble.text->GetText(), "Tap the cloud");
    // Long enough for the slide and the fade-in to finish, so the final position and alpha can be
    // checked.
    Seconds(0.6f);
    EXPECT_NEAR(RectTransform::Of(object).AnchoredPosition().y, Hint::TOP_SHOWN_Y, 0.5f);
    EXPECT_EQ(Alpha(object), 1.0f);
    // 3.1 s after Show the bubble must still be up and its action not yet run; 0.25 s later both
    // have happened.
    Seconds(2.5f);
    EXPECT_TRUE(object.ActiveSelf()) << "3 s count from the end of the fade-in";
    EXPECT_EQ(hidden, 0);
    Seconds(0.25f);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_EQ(Alpha(object), 0.0f);
    EXPECT_EQ(hidden, 1);
    // Hiding a bubble that is already hidden must not run the action again.
    bubble.Hide();
    EXPECT_EQ(hidden, 1);

    // No action is allowed too, and showing again after a hide reuses the same bubble.
    bubble.Show(Hint::Position::Bottom, "Stay", 0.0f, nullptr);
    Seconds(10.0f);
    EXPECT_TRUE(object.ActiveSelf()) << "time 0 stays";
    // At the bottom the resting place depends on the bubble's height, where the top one has a
    // fixed offset.
    EXPECT_NEAR(RectTransform::Of(object).AnchoredPosition().y, bubble.height + Hint::BOTTOM_SHOWN_OFFSET, 0.5f);
    // Corner 0 is the lower left one, so this tests the bubble's bottom edge rather than its
    // middle.
    const glm::vec2 centre = RectTransform::Of(object).WorldCorners()[0];
    EXPECT_GT(centre.y, 0.0f) << "the bottom bubble is inside the screen";
}

TEST_F(Overlay, AHintKeepsOnTheScreenAndOffWhatItMustLeaveClear) {
    Hint& bubble = Bubble();
    Engine::Object& object = bubble.GetObject();
    // The screen is 256 x 192 pixels, 2048 x 1536 units: the bubble's default width, 16:9, is wider than it.
    const auto shown = [&](Hint::Position where) {
        bubble.Show(where, "Drag the little cloud to the flower!", 0.0f, nullptr);
        Seconds(0.6f);
        const auto corners = RectTransform::Of(object).WorldCorners();
        return Engine::UI::Rect::FromMinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
    };
    // Strict comparisons: rectangles that merely share an edge do not overlap, so a bubble may
    // touch a button.
    const auto overlaps = [](const Engine::UI::Rect& a, const Engine::UI::Rect& b) {
        return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
    };
    bubble.SetOptions(0, 0, {59, 74, 107, 255}, std::nullopt, 48, false);
    Engine::UI::Rect alone = shown(Hint::Position::Top);
    EXPECT_GE(alone.x, 0.0f) << "within the screen";
    EXPECT_LE(alone.Max().x, 256.0f);

    // Buttons in the top corners: the bubble narrows to pass between them.
    std::vector<Engine::UI::Rect> corners{{4, 164, 24, 24}, {200, 164, 24, 24}, {228, 164, 24, 24}};
    // Returns the list at the moment the bubble asks, so a new one has to be set before the hint
    // is shown again.
    bubble.keepClear = [&] { return corners; };
    const Engine::UI::Rect between = shown(Hint::Position::Top);
    for (const auto& button : corners)
        EXPECT_FALSE(overlaps(between, button)) << button.x;
    EXPECT_NEAR(between.Center().x, 128.0f, 0.5f) << "still centred";
    EXPECT_NEAR(between.Max().y, alone.Max().y, 0.5f) << "at its place";

    // A button in the middle of the top: no room beside it, so the bubble goes below it; at the bottom, above.
    std::vector<Engine::UI::Rect> middle{{118, 150, 20, 40}};
    bubble.keepClear = [&] { return middle; };
    const Engine::UI::Rect below = shown(Hint::Position::Top);
    EXPECT_FALSE(overlaps(below, middle[0]));
    EXPECT_LT(below.Max().y, 150.0f);
    // The same at the bottom: the button reaches from y = 2 to 42, and the bubble has to start
    // above that.
    std::vector<Engine::UI::Rect> low{{118, 2, 20, 40}};
    bubble.keepClear = [&] { return low; };
    const Engine::UI::Rect above = shown(Hint::Position::Bottom);
    EXPECT_FALSE(overlaps(above, low[0]));
    EXPECT_GT(above.y, 42.0f);
}

TEST_F(Overlay, AHintsGroundIsTheOneItsTextReadsOn) {
    struct Case {
        Engine::Color32 text;
        Engine::Color32 ground;
    };
    // Light text takes the dark ground and dark text the light one. The last colour, a yellow, is
    // the less obvious case: its blue is low, but it still counts as light.
    for (const Case& c : {Case{{255, 255, 255, 255}, Hint::DARK_GROUND}, Case{{59, 74, 107, 255}, Hint::LIGHT_GROUND},
                          Case{{0, 0, 0, 255}, Hint::LIGHT_GROUND}, Case{{255, 211, 107, 255}, Hint::DARK_GROUND}}) {
        SCOPED_TRACE(testing::Message() << int{c.text.r} << " " << int{c.text.g} << " " << int{c.text.b});
        Bubble().SetOptions(50, 20, c.text, std::nullopt, 40, false);
        // The ground holds its colour as floats, so it is turned back into bytes before the exact
        // comparison.
        EXPECT_EQ(Engine::Color32::From(Bubble().ground->Color()), c.ground);
        // Checks the rule itself as well as the choice, so changed ground colours that leave a
        // text hard to read would fail here.
        EXPECT_GE(Engine::Color::ContrastRatio(c.text.ToColor(), c.ground.ToColor()), Hint::LEGIBLE_CONTRAST);
    }
}

TEST_F(Overlay, ANewHintRunsTheActionOfTheOneItReplacesAndActionsMayShowTheNext) {
    Hint& bubble = Bubble();
    // Records the order of the actions, which a plain counter could not show.
    std::vector<std::string> calls;
    bubble.Show(Hint::Position::Top, "first", 0.0f, [&] { calls.emplace_back("first"); });
    Seconds(0.1f);
    // Showing the second hint ends the first, whose action runs before this call returns.
    bubble.Show(Hint::Position::Bottom, "second", 0.0f, [&] {
        calls.emplace_back("second");
        // Shows a hint from inside the action of the one being hidden. Hide must therefore not
        // switch the bubble off, or drop the new action, after it has run the old one.
        bubble.Show(Hint::Position::Top, "third", 0.0f, [&] { calls.emplace_back("third"); });
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    bubble.Hide();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(bubble.GetObject().ActiveSelf()) << "the hint its action showed is up";
    EXPECT_EQ(bubble.text->GetText(), "third");
    bubble.Hide();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(bubble.GetObject().ActiveSelf());
}

// A page that opens two popups, one of which has a button. The tests give the button a picture of four quarters
// in plain colours in place of the book's.
constexpr const char* BOOK = R"({
    "pictures": {"grey": {"color": "#808080", "width": 4, "height": 4, "format": "png"},
                 "green": {"color": "#00ff00", "width": 4, "height": 4, "format": "png"},
                 "sheet": {"color": "#ffff00", "width": 4, "height": 4, "format": "png"}},
    "project": {"uuid": "buttons", "scenes": [
        {"id": 1, "type": "scene2d", "actions": [{"type": "Popup", "id": 50, "scene": 2},
                                                  {"type": "Popup", "id": 51, "scene": 3}], "nodes": [
            {"id": 10, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 11, "picture": "grey", "width": 100, "height": 100}]},
        {"id": 2, "type": "popup", "popup": "custom", "popup-button": "sheet", "actions": [], "nodes": [
            {"id": 20, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 21, "picture": "green", "width": 2, "height": 2}]},
        {"id": 3, "type": "popup", "popup": "custom", "actions": [], "nodes": [
            {"id": 30, "position": [0, 0, -10], "components": {"camera": {}}}]}]}})";

// One colour for each state, so a single pixel tells both whether the button is pressed and
// whether its popup has been passed.
constexpr Engine::Color32 IDLE{0, 0, 255, 255};
constexpr Engine::Color32 PRESSED{255, 255, 255, 255};
constexpr Engine::Color32 IDLE_PASSED{255, 0, 0, 255};
constexpr Engine::Color32 PRESSED_PASSED{0, 255, 0, 255};

// The left half holds the idle pictures and the right half the pressed ones; the upper half is for
// a popup not yet seen and the lower for one that was. Rows count from the bottom, so y >= 32 is
// the upper half.
std::shared_ptr<Engine::Texture> Sheet() {
    Engine::Image image(64, 64, 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool right = x >= 32;
            const bool upper = y >= 32;
            image.SetPixel(x, y, upper ? (right ? PRESSED : IDLE) : (right ? PRESSED_PASSED : IDLE_PASSED));
        }
    }
    return Engine::Texture::FromImage(std::move(image));
}

// Keeps plain pointers to the row and to its one button, which are valid as long as the overlay
// keeps those objects.
class PopupButtonRow : public Overlay {
protected:
    // Takes the place of Overlay's SetUp; loading and settling already run the frames that one was
    // for.
    void SetUp() override {
        ASSERT_TRUE(Load(Book(BOOK)).completed);
        ASSERT_TRUE(Settle());
        // The first page's fade goes out over the whole screen, the row included.
        Seconds(1.0f);
        row = Hud().popupButtons.Get();
        ASSERT_TRUE(row);
        ASSERT_EQ(row->buttons.size(), 1u) << "only the popup with a picture has a button";
        // Buttons are keyed by the id of the popup's scene, not by their place in the row.
        button = row->buttons.at(2).Get();
        ASSERT_TRUE(button);
    }

    // Scenes are in the book's order, so index 1 is the scene with id 2.
    BookPlayer::Scene& Popup() { return *Player().project->scenes[1]; }
    // The button's middle on the screen, from the bottom left.
    glm::vec2 Middle() {
        // Corners 0 and 2 lie opposite each other, so their mean is the middle.
        const auto corners = RectTransform::Of(button->GetObject()).WorldCorners();
        return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    }
    ::testing::AssertionResult Shows(Engine::Color32 expected) {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        if (!frame) return ::testing::AssertionFailure() << "no frame";
        const glm::vec2 at = Middle();
        return Testing::PixelNear(*frame, static_cast<int>(at.x), static_cast<int>(at.y), expected);
    }
    void Pointer(Engine::PointerEvent::Phase phase, glm::vec2 at) {
        Platform().Inject(Engine::PointerEvent{phase, 0, at});
        Frames(1);
    }

    BookPlayer::UI::PopupButtons* row = nullptr;
    BookPlayer::UI::PopupButton* button = nullptr;
};

TEST_F(PopupButtonRow, TheButtonShowsWhenItsPictureArrivesAndOpensItsPopupOnlyOnceEnabled) {
    EXPECT_TRUE(button->GetObject().ActiveSelf()) << "its picture came with the page that opens the popup";
    EXPECT_TRUE(button->GetTexture());
    // Without a picture the button hides itself, and it returns as soon as one is set again.
    row->SetTexture(2, nullptr);
    EXPECT_FALSE(button->GetObject().ActiveSelf()) << "no picture, no button";
    row->SetTexture(2, Sheet());
    // No button belongs to 99; a picture for an unknown id must be ignored.
    row->SetTexture(99, Sheet());
    ASSERT_TRUE(button->GetObject().ActiveSelf());
    Frames(1);
    // 16 pixels are 128 overlay units at this scale; the frame before lets the row lay the button
    // out again.
    EXPECT_NEAR(RectTransform::Of(button->GetObject()).GetRect().width * SCALE, 16.0f, 0.5f);
    EXPECT_TRUE(button->Disabled()) << "the page reset it";
    EXPECT_EQ(button->Color().a, BookPlayer::UI::PopupButton::DISABLED_ALPHA);

    Pointer(Engine::PointerEvent::Phase::Down, Middle());
    // The x of the texture rectangle selects the column: 0 is the idle half.
    EXPECT_EQ(button->UvRect().x, 0.0f) << "a disabled button keeps the idle column while pressed";
    Pointer(Engine::PointerEvent::Phase::Up, Middle());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Player().GetCurrentPopup()) << "a disabled button ignores clicks";

    // Showing the popup is what enables its button.
    Player().ShowPopup(&Popup());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(button->Disabled()) << "shown on this page";
    // Closing the popup marks the button as passed, which moves it to the lower row of the sheet.
    Player().HidePopup([] {}, true);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(button->Passed());
    EXPECT_TRUE(Shows(IDLE_PASSED)) << "passed: the lower row";

    // Replaying the page clears both states and also brings the book's own picture back in place
    // of the test's sheet.
    Player().ResetScene();
    ASSERT_TRUE(Settle());
    Seconds(1.0f);
    EXPECT_TRUE(button->Disabled());
    EXPECT_FALSE(button->Passed());
    // Enabled first, because a disabled button is drawn with a reduced alpha and would not give
    // the plain yellow of the picture.
    row->SetEnabled(2);
    EXPECT_TRUE(Shows({255, 255, 0, 255})) << "the replayed page delivered the book's picture again";
}

TEST_F(PopupButtonRow, APressDraggedOffAndReleasedOpensNothing) {
    row->SetTexture(2, Sheet());
    // Enables the button directly, without having to open and close the popup first.
    row->SetEnabled(2);
    // Placed by the row's layout in the next frame.
    Frames(1);
    const glm::vec2 middle = Middle();
    // 128, 57.6: in the lower part of the screen and off the button.
    const glm::vec2 away{SCREEN.x * 0.5f, SCREEN.y * 0.3f};
    Pointer(Engine::PointerEvent::Phase::Down, middle);
    // The press is still held here, so the pressed half shows before any click has happened.
    EXPECT_TRUE(Shows(PRESSED));
    Pointer(Engine::PointerEvent::Phase::Move, away);
    EXPECT_TRUE(Shows(IDLE)) << "off the button";
    Pointer(Engine::PointerEvent::Phase::Move, middle);
    EXPECT_TRUE(Shows(PRESSED)) << "back on it, still pressed";
    Pointer(Engine::PointerEvent::Phase::Move, away);
    // The release counts where it happens: off the button there is no click, although the press
    // began on it.
    Pointer(Engine::PointerEvent::Phase::Up, away);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Shows(IDLE));
    EXPECT_FALSE(Player().GetCurrentPopup());

    Pointer(Engine::PointerEvent::Phase::Down, middle);
    Pointer(Engine::PointerEvent::Phase::Up, middle);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentPopup(), &Popup()) << "a tap opens it";
}

TEST_F(PopupButtonRow, AnOpenPopupDimsThePageUnderIt) {
    // Samples a corner that the page's large grey picture covers and the popup's small green one
    // does not, so the value shows only how far the page is dimmed.
    const auto corner = [&] {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        return frame ? frame->Pixel(5, 5) : Engine::Color32{};
    };
    const BookPlayer::PopupCanvas& canvases = *Player().popupCanvas;
    // #808080 is 128 in each channel, undimmed.
    EXPECT_NEAR(corner().r, 128, Testing::PIXEL_TOLERANCE);
    EXPECT_FALSE(canvases.GetObject().ActiveSelf());
    Player().ShowPopup(&Popup());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(canvases.GetObject().ActiveSelf());
    // The canvas draws through the popup's own camera while it is open and must let go of it
    // afterwards, as checked at the end.
    EXPECT_EQ(canvases.canvas->WorldCamera(), Popup().sceneCamera->renderCamera.Get());
    // Dimmed to half: 128 * 0.5 = 64.
    EXPECT_NEAR(corner().r, 64, Testing::PIXEL_TOLERANCE);
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(canvases.GetObject().ActiveSelf());
    EXPECT_FALSE(canvases.fadeCanvas->GetObject().ActiveSelf());
    EXPECT_EQ(canvases.canvas->WorldCamera(), nullptr);
    EXPECT_NEAR(corner().r, 128, Testing::PIXEL_TOLERANCE);
}

// A page, a second page and a HUD with one button node in the upper left corner.
constexpr const char* PANEL_BOOK = R"({
    "pictures": {"grey": {"color": "#808080", "width": 4, "height": 4, "format": "png"}},
    "project": {"uuid": "panels", "scenes": [
        {"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {"id": 10, "position": [0, 0, -10], "components": {"camera": {}}}]},
        {"id": 2, "type": "scene2d", "actions": [], "nodes": [
            {"id": 20, "position": [0, 0, -10], "components": {"camera": {}}}]},
        {"id": 3, "type": "hud", "actions": [], "nodes": [
            {"id": 30, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 31, "name": "panel", "position": [-15, 10, 0], "picture": "grey", "width": 4, "height": 4}]}]}})";

// Counts the calls in place of hiding anything, so the panel stays enabled and listed and can be
// told to hide again.
class CountingPanel : public BookPlayer::HUDPanel {
public:
    void Hide() override { ++hidden; }
    int hidden = 0;
};

// Works with the HUD scene of a book rather than the overlay, and with the fixture's default
// screen size, for which the press positions below are chosen.
class Panels : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load(Book(PANEL_BOOK)).completed);
        ASSERT_TRUE(Settle());
        hud = Player().project->hudScene.Get();
        // References lead from an id to objects of several kinds, so the cast picks out the node
        // and leaves null for anything else; the assertion below catches that.
        for (const auto& [id, reference] : Player().project->references) {
            if (id == 31) node = dynamic_cast<BookPlayer::Node*>(reference.object.Get());
        }
        ASSERT_TRUE(hud && node);
        // Adding the behaviour is enough: it finds its node and enters itself in the scene's list.
        panel = &node->GetObject().AddBehaviour<CountingPanel>();
        // A node takes presses once something listens to it.
        node->meshComponent->AddEvent(Engine::PointerEventKind::Click, this, [](Engine::PointerEventData&) {});
    }

    void Press(glm::vec2 at) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
        Frames(1);
    }

    BookPlayer::Scene* hud = nullptr;
    BookPlayer::Node* node = nullptr;
    CountingPanel* panel = nullptr;
};

TEST_F(Panels, EnabledPanelsAreListedAndHideOnAPageChangeAndOnAPressBesideTheHud) {
    // The list is optional; one that was never made counts as empty.
    const auto listed = [&] {
        return hud->hudPanels.value_or(std::vector<Engine::Handle<BookPlayer::HUDPanel>>{}).size();
    };
    EXPECT_EQ(listed(), 1u);
    EXPECT_EQ(panel->node.Get(), node) << "found on its object";
    // Pages count from 0, so this is the second one, the scene with id 2.
    Player().SwitchToPage(1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panel->hidden, 1) << "a page change hides the panels";
    // Lands on the picture of node 31, which takes presses because of the listener added in SetUp.
    Press({7, 40});
    EXPECT_EQ(panel->hidden, 1) << "a press on the HUD leaves them";
    // Misses the node. The whole press, down and up, must hide the panels once and not twice.
    Press({40, 10});
    EXPECT_EQ(panel->hidden, 2) << "a press beside it hides them";
    panel->SetEnabled(false);
    // Disabling a panel removes its entry but leaves the list itself in place, now empty.
    EXPECT_TRUE(hud->hudPanels);
    EXPECT_EQ(listed(), 0u);
    // Goes through an empty list, so the disabled panel is not told to hide.
    hud->HideHUDPanels();
    EXPECT_EQ(panel->hidden, 2);
}

} // namespace
