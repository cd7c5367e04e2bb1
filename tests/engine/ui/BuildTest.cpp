/*
 * Makes screens from nested descriptions with Build::Make, then finds the made objects by name and
 * checks their layout, pixels and answers to injected input. The fixture loads one Skin, and
 * descriptions refer to its art and styles through member pointers such as &Skin::panel.
 * Positions, taps and pixel samples share the screen's pixel coordinates, so a centre read from an
 * object can be tapped directly. The callbacks capture locals of the test by reference, so they
 * may fire only while its body runs.
 */
#include "engine/ui/build/Build.h"

#include "UiFixture.h"
#include "engine/core/Object.h"
#include "engine/platform/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <string>

using Engine::Object;
using Engine::UI::Skin;
namespace Build = Engine::UI::Build;

namespace {

// A 256 x 192 screen showing a 512 x 384 layout: half a pixel a unit.
class Builds : public Testing::UiFixture {
protected:
    // The base is constructed before the skin member, so the fixture is set up by the time the
    // skin loads from the current runtime's assets.
    Builds() : UiFixture({256, 192}), skin(Skin::Load(Engine::Runtime::Current().Assets())) {}

    // The centre of a made object on the screen, in pixels from the bottom left.
    static glm::vec2 CentreOf(const std::string& name) {
        // EXPECT_NE records a failure and carries on, and ASSERT_NE can't be used in a function
        // that returns a value. The early return therefore guards the dereference below, and a
        // missing object gives (0, 0).
        const Object* object = Object::Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr) return {};
        const auto corners = Engine::UI::RectTransform::Of(*const_cast<Object*>(object)).WorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (10, 20) and (30,
        // 60) would give (20, 40).
        return glm::vec2(corners[0] + corners[2]) * 0.5F;
    }

    // The press gets a frame of its own before the release is injected, so the two are not handled
    // together. The point is in screen pixels, as CentreOf returns it.
    void Tap(glm::vec2 at) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
        Frames(1);
    }

    Skin skin;
};

TEST_F(Builds, TheSkinHasEveryPieceOfArtAndBothFonts) {
    EXPECT_TRUE(skin.titleFont && skin.bodyFont);
    for (const auto& sprite :
         {skin.panel, skin.popupFrame, skin.buttonNormal, skin.buttonPressed, skin.inputField, skin.toggleOff,
          skin.toggleOn, skin.checkmark, skin.sliderTrack, skin.sliderFill, skin.sliderKnob, skin.scrollbarTrack,
          skin.scrollbarHandle, skin.pageDotOff, skin.pageDotOn})
        EXPECT_TRUE(sprite);
    EXPECT_TRUE(skin.buttonNormal->HasBorder());
    EXPECT_FALSE(skin.checkmark->HasBorder());
}

// A dialog with a title, a text and two buttons, made from one description and tapped through the pointer path.
// The screen shows a 1024 x 768 layout at a quarter of a pixel a unit.
TEST_F(Builds, ADescribedDialogLaysOutAndAnswersTaps) {
    int kept = 0;
    int removed = 0;
    // In the column the title asks for 110 units and the button row for 150. The message, with a
    // flexible height, takes what the padding, the two gaps of 24 and those rows leave.
    Build::Make(
        nullptr, skin,
        Build::Screen{
            .reference = {1024, 768},
            .children = {Build::Panel{
                .name = "dialog",
                .place = Build::Centre({900, 660}),
                .background = &Skin::panel,
                .arrange = Build::Column{.padding = {80, 80, 70, 70}, .spacing = 24},
                .children = {
                    Build::Label{.name = "title",
                                 .text = "Удалить книгу?",
                                 .style = &Skin::title,
                                 .hints = {.preferredHeight = 110}},
                    Build::Label{.name = "message",
                                 .text = "Книга исчезнет с полки, но её можно скачать снова.",
                                 .hints = {.flexibleHeight = 1}},
                    Build::Panel{
                        .name = "buttons",
                        .arrange = Build::Row{.spacing = 40, .expand = true},
                        .hints = {.preferredHeight = 150},
                        .children =
                            {
                                Build::Button{.name = "keep", .label = "Оставить", .onClick = [&] { ++kept; }},
                                Build::Button{.name = "remove", .label = "Удалить", .onClick = [&] { ++removed; }},
                            }},
                }}}});
    // Positions are read after a frame has run, so that the layout has been worked out. The same
    // picture serves the pixel checks further down.
    const auto frame = Frame();

    // Title over message over buttons, the buttons side by side.
    EXPECT_GT(CentreOf("title").y, CentreOf("message").y);
    // Pixels count from the bottom, so a larger y is higher on the screen.
    EXPECT_GT(CentreOf("message").y, CentreOf("buttons").y);
    EXPECT_LT(CentreOf("keep").x, CentreOf("remove").x);
    EXPECT_NEAR(CentreOf("keep").y, CentreOf("remove").y, 0.01);
    // The dialog is centred on a screen 256 pixels wide, and 256 / 2 = 128.
    EXPECT_NEAR(CentreOf("dialog").x, 128, 0.5);
    // The message wrapped inside the dialog rather than running out of it.
    auto* message = Object::Find("message")->GetBehaviour<Engine::UI::Text>();
    EXPECT_GT(message->CachedGenerator().LineCount(), 1);
    // The dialog's cream ground beside the end of the message; honey on a button.
    const auto cream = frame.Pixel(210, 97);
    // The dialog is 900 / 4 = 225 pixels wide around x = 128, so it reaches to about x = 240 and
    // the point sampled at 210 lies well inside it.
    EXPECT_GT(cream.r, 200);
    EXPECT_GT(cream.g, 190);
    const glm::vec2 keep = CentreOf("keep");
    const auto honey = frame.Pixel(static_cast<int>(keep.x) - 20, static_cast<int>(keep.y) + 6);
    EXPECT_GT(honey.r, 200);
    // A high red fits the cream ground as well, so the upper limit on blue is what marks out the
    // honey.
    EXPECT_LT(honey.b, 160);

    // Each tap must raise its own counter and leave the other as it was, so both are compared
    // after each tap.
    Tap(CentreOf("remove"));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(kept, 0);
    Tap(CentreOf("keep"));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 1);
}

TEST_F(Builds, TogglesInAGroupPanelAreOneChoiceAndTheirMarksFollow) {
    std::string chosen;
    Build::Make(
        nullptr, skin,
        Build::Screen{.reference = {512, 384},
                      .children = {Build::Panel{.name = "languages",
                                                .place = Build::Centre({400, 120}),
                                                .arrange = Build::Column{.expand = true},
                                                .toggleGroup = true,
                                                .children = {
                                                    Build::Toggle{.name = "ru",
                                                                  .label = "Русский",
                                                                  .on = true,
                                                                  .onChange =
                                                                      [&](bool on) {
                                                                          // When one choice goes on the other goes off, and
                                                                          // that may be reported too. Ignoring reports of off
                                                                          // keeps them from overwriting the name of the new
                                                                          // choice, whichever handler runs last.
                                                                          if (on) chosen = "ru";
                                                                      }},
                                                    Build::Toggle{.name = "en",
                                                                  .label = "English",
                                                                  .onChange =
                                                                      [&](bool on) {
                                                                          if (on) chosen = "en";
                                                                      }},
                                                }}}});
    Frames(2);
    auto* russian = Object::Find("ru")->GetBehaviour<Engine::UI::Toggle>();
    auto* english = Object::Find("en")->GetBehaviour<Engine::UI::Toggle>();
    ASSERT_TRUE(russian && english);
    EXPECT_TRUE(russian->IsOn());
    EXPECT_FALSE(english->IsOn());

    // A tap on the words of the second choice.
    const auto words = Engine::UI::RectTransform::Of(*Object::Find("en")->FindChild("label")).WorldCorners();
    // The tap lands on the label and not on the box, so it also shows that the words are part of
    // what can be tapped.
    Tap(glm::vec2(words[0] + words[2]) * 0.5F);
    // A dozen frames leave time for any fade of the marks to end before their alpha is compared
    // with 1 and 0.
    Frames(12);
    EXPECT_TRUE(english->IsOn());
    EXPECT_FALSE(russian->IsOn());
    EXPECT_EQ(chosen, "en");
    // The check of the chosen box shows; the other's is gone.
    const auto checkAlpha = [](const char* path) {
        // The path names the parts made under each toggle, so it has to follow any change to their
        // names. A check that is off is still found there; it is hidden by the alpha of its tint,
        // not by being removed.
        return Object::Find(path)->FindChild("box/mark/check")->GetBehaviour<Engine::UI::Image>()->Tint().a;
    };
    EXPECT_NEAR(checkAlpha("en"), 1, 0.01);
    EXPECT_NEAR(checkAlpha("ru"), 0, 0.01);
}

TEST_F(Builds, APasswordFieldMasksWhatIsTypedAndShowsItsPlaceholderWhileEmpty) {
    std::string submitted;
    Build::Make(nullptr, skin,
                Build::Screen{.reference = {512, 384},
                              .children = {
                                  Build::Field{.name = "password",
                                               .place = Build::Centre({360, 80}),
                                               .placeholder = "Пароль",
                                               .password = true,
                                               .onSubmit = [&](const std::string& text) { submitted = text; }},
                              }});
    Frames(1);
    auto* field = Object::Find("password")->GetBehaviour<Engine::UI::InputField>();
    auto* placeholder = Object::Find("password")->FindChild("text-area/placeholder")->GetBehaviour<Engine::UI::Text>();
    ASSERT_TRUE(field && placeholder);
    EXPECT_TRUE(placeholder->IsActiveAndEnabled());

    // The field must have the focus before text is injected, so the tap comes first.
    Tap(CentreOf("password"));
    EXPECT_TRUE(field->IsFocused());
    Platform().Inject(Engine::TextEvent{"ёжик42"});
    Frames(1);
    // The typed text has already had a frame of its own, so it is in the field when Enter submits
    // it. Enter's press and release share the next frame.
    Platform().Inject(Engine::KeyEvent{Engine::Key::Enter, true});
    Platform().Inject(Engine::KeyEvent{Engine::Key::Enter, false});
    Frames(1);
    EXPECT_EQ(submitted, "ёжик42");
    // The mask counts characters, not bytes: ёжик42 is ten bytes in UTF-8 but six characters, so
    // six bullets. Only the shown text is masked; the handler above received what was typed.
    EXPECT_EQ(field->TextComponent()->GetText(), "••••••");
    EXPECT_FALSE(placeholder->IsActiveAndEnabled());
}

} // namespace
