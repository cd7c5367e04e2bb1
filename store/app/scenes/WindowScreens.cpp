/*
 * Builds the app's windows as object trees under two canvases, one for start-up and one for the
 * store, and ties each window's behaviour to its parts. Each of the two entry points loads one
 * Kit, hands it to a builder per window and returns handles to what was made. Every window is left
 * inactive, and its behaviour is added only once its object is off, so it cannot wake before the
 * builder has filled its fields. Labels and groups reach the behaviours through handles, and
 * clicks come back through callbacks that hold a handle to their target. The store's controller
 * and privacy object share a holder that is switched on last, when all their fields are set.
 */
#include "store/app/scenes/WindowScreens.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Build.h"
#include "store/app/buttons/StoreButtons.h"
#include "store/app/loading/LoadingAnimation.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/loading/SWF.h"
#include "store/app/misc/LoadingScreen.h"
#include "store/app/misc/Twinkle.h"
#include "store/app/orv/Loading.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/scenes/ScreenParts.h"
#include "store/app/scenes/ScreenText.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace BookStore::Scenes {
namespace {

namespace Build = Engine::UI::Build;
using Engine::Object;
using Engine::UI::Skin;
using TolvikCore::Utils::PrivacyPolicy::PrivacyPolicyAlert;

constexpr Engine::Color SPINNER_DIMMER = RGB(0x3B2414, 0.35F);
constexpr Engine::Color WAIT_GROUND = RGB(0xFFF6E5, 0.92F);

// Canvas units of the 2048-unit-high store. A small finger needs 150 units (112 pixels on a 1536-pixel screen).
constexpr glm::vec2 ALERT_SIZE{1640, 1080};
// Inside the padding the gate is 1340 wide and 1300 high. Five keys with gaps take 5 * 200 + 4 *
// 36 = 1144 of the width. Heading, hint, question and answer take 130 + 90 + 160 + 150 = 530 of
// the height and four gaps of 30 take 120, which leaves 650 for two rows of keys that need 436.
constexpr glm::vec2 GATE_SIZE{1640, 1560};
// The width is tight: 1900 less 300 of padding is 1600, and the two links need 760 + 60 + 760 =
// 1580. A wider link or gap needs a wider frame.
constexpr glm::vec2 PRIVACY_SIZE{1900, 1400};
// The body text gets what is left of the height: 1700 - 260 of padding - 130 of heading - 40 of
// spacing = 1270.
constexpr glm::vec2 VIEW_SIZE{2100, 1700};
constexpr float HEADING_HEIGHT = 130;
// Buttons at 180 and keys at 200 both stay above the 150 units a small finger needs; 180 units are
// 135 pixels on a 1536-pixel screen.
constexpr float BUTTON_HEIGHT = 180;
constexpr float BUTTON_WIDTH = 540;
constexpr float KEY_SIDE = 200;
constexpr int MESSAGE_SIZE = 58;
constexpr int KEY_SIZE = 96;
constexpr Engine::UI::RectOffset FRAME_PADDING{150, 150, 130, 130};

// What the builders share: the skin, the sounds and the pictures not in the skin.
struct Kit {
    // Held by reference, so a Kit must not outlive the skin its entry point was given. Both Kits
    // are locals of those functions.
    const Skin& skin;
    std::shared_ptr<Engine::AudioClip> tap;
    std::shared_ptr<Engine::UI::Sprite> spinner;
    std::shared_ptr<Engine::UI::Sprite> star;
    std::shared_ptr<Engine::UI::Sprite> lock;

    // Needs a current Runtime, as the assets come from it. Loading here means one request per
    // asset for a whole set of windows, instead of one for each window that uses it.
    explicit Kit(const Skin& look) : skin(look) {
        Engine::Resources& assets = Engine::Runtime::Current().Assets();
        tap = assets.Load<Engine::AudioClip>(TAP_SOUND);
        spinner = LoadSprite("ui/spinner");
        star = LoadSprite("store/star");
        lock = LoadSprite("ui/lock-badge");
    }

    // Every button of the window shrinks while held and taps when clicked; the sound plays on the window, which
    // outlives it.
    void AddTapSounds(Engine::Behaviour& window) const { UI::DressButtons(window.GetObject(), window, tap); }
};

// A window's object, hidden, with its behaviour, which wakes at the first show.
template <typename Window>
Window& MakeWindowObject(Object& canvas, const std::string& name) {
    Object& object = Build::MakeObject(&canvas, name, Build::Fill(), {});
    // Must come before the behaviour is added: on an active object it would wake at once, with its
    // handles still empty.
    object.SetActive(false);
    return object.AddBehaviour<Window>();
}

// The dimmer over everything behind the window: it also takes every tap aimed there.
void AddDimmer(Orv::WindowBase& window, const Kit& kit, Engine::Color color = DIMMER) {
    // Called before AddContent in each builder, so that the dimmer is the earlier child and lies
    // behind the frame rather than over its buttons.
    Object& dimmer = Build::Panel{.name = "dimmer", .color = color}.Make(&window.GetObject(), kit.skin);
    auto& group = dimmer.AddBehaviour<Engine::UI::CanvasGroup>();
    // Starts fully transparent; the window gets the group as fadeScreen and can bring it up from
    // there.
    group.SetAlpha(0);
    window.fadeScreen = Engine::Handle<Engine::UI::CanvasGroup>(&group);
}

// Adds the window's frame. The caller chooses place, arrangement and children, while the name and
// background it passes are overwritten here. The children are made inside this call, so handles
// given as a label's out are filled only after it returns; code that reads them has to come later.
Object& AddContent(Orv::WindowBase& window, const Kit& kit, Build::Panel panel) {
    panel.name = "content";
    panel.background = &Skin::popupFrame;
    Object& content = panel.Make(&window.GetObject(), kit.skin);
    auto& group = content.AddBehaviour<Engine::UI::CanvasGroup>();
    // The frame starts invisible, like the dimmer. A window that does not fade in must raise this
    // itself, as the privacy alert does.
    group.SetAlpha(0);
    window.content = Engine::Handle<Engine::UI::CanvasGroup>(&group);
    return content;
}

// A flexible height of 0 keeps the heading at its 130 units, so spare height goes to the message
// or body below. Without out, the text is fixed when built and no handle is kept.
Build::Label Heading(std::string text, Engine::Handle<Engine::UI::Text>* out = nullptr) {
    return Build::Label{.name = "heading",
                        .text = std::move(text),
                        .style = &Skin::title,
                        .hints = {.preferredHeight = HEADING_HEIGHT, .flexibleHeight = 0},
                        .out = out};
}

// The counterpart of the heading: a flexible height of 1 makes it take the room the fixed rows
// leave, with the text centred in it.
Build::Label Message(std::string text, Engine::Handle<Engine::UI::Text>* out) {
    return Build::Label{.name = "message",
                        .text = std::move(text),
                        .size = MESSAGE_SIZE,
                        .alignment = Engine::TextAnchor::MiddleCenter,
                        .hints = {.flexibleHeight = 1},
                        .out = out};
}

// Finds the text of a built button by the child name \"label\". A null button, a missing child or
// a child without a Text all give an empty handle rather than a crash.
Engine::Handle<Engine::UI::Text> LabelOf(Object* button) {
    Object* label = button ? button->FindChild("label") : nullptr;
    return Engine::Handle<Engine::UI::Text>(label ? label->GetBehaviour<Engine::UI::Text>() : nullptr);
}

// Which of an alert's two texts its callers use as the heading.
enum class HeadingText {
    Title,       // the title text is the heading, the window-title text the message
    WindowTitle, // the window-title text is the heading, the title text the message
    None,        // the title text is the whole message
};

// Builds a two-button alert with empty texts; callers write them later through the lbl handles set
// here. The layout is the same for every kind of alert, and the heading argument decides which
// handle points at the large text and which at the message.
Orv::WindowAlert& MakeAlert(Object& canvas, const Kit& kit, const std::string& name, HeadingText heading) {
    auto& alert = MakeWindowObject<Orv::WindowAlert>(canvas, name);
    // The callbacks keep this handle rather than a reference, and test it, so a click that comes
    // after the alert is gone does nothing.
    const Engine::Handle<Orv::WindowAlert> self(&alert);
    AddDimmer(alert, kit);
    Engine::Handle<Engine::UI::Text> headingText;
    Engine::Handle<Engine::UI::Text> messageText;
    std::vector<Build::Node> column;
    // Without a heading the column has two rows instead of three, and the message grows into the
    // space.
    if (heading != HeadingText::None) column.emplace_back(Heading({}, &headingText));
    column.emplace_back(Message({}, &messageText));
    column.emplace_back(
        Build::Panel{.name = "buttons",
                     .arrange = Build::Row{.spacing = 80, .fill = false},
                     .hints = {.preferredHeight = BUTTON_HEIGHT, .flexibleHeight = 0},
                     .children = {
                         Build::Button{.name = "alert-cancel",
                                       .hints = {.preferredWidth = BUTTON_WIDTH, .preferredHeight = BUTTON_HEIGHT},
                                       .onClick =
                                           [self] {
                                               if (self) self->BtnCancelClick();
                                           }},
                         Build::Button{.name = "alert-ok",
                                       .hints = {.preferredWidth = BUTTON_WIDTH, .preferredHeight = BUTTON_HEIGHT},
                                       .onClick =
                                           [self] {
                                               if (self) self->BtnOkClick();
                                           }},
                     }});
    // Of the 1080 units of height, 820 remain inside the padding. With a heading the message gets
    // 820 - 130 - 180 - 2 * 40 = 430; without one it gets 820 - 180 - 40 = 600.
    Object& content = AddContent(alert, kit,
                                 {.place = Build::Centre(ALERT_SIZE),
                                  .arrange = Build::Column{.padding = FRAME_PADDING, .spacing = 40, .expand = true},
                                  .children = std::move(column)});
    // Has to follow AddContent, since messageText is empty until the label is made.
    FitText(messageText, MESSAGE_SIZE);
    // These lookups go by the names given to the panel and its buttons above, so a rename has to
    // be made in both places. The buttons were built without captions; lblOk and lblCancel are how
    // callers set them.
    Object* buttons = content.FindChild("buttons");
    alert.lblOk = LabelOf(buttons->FindChild("alert-ok"));
    alert.lblCancel = LabelOf(buttons->FindChild("alert-cancel"));
    // The two fields swap roles between callers. For \"connection-error\", made with Title,
    // lblTitle is the large heading; for \"alert-info\", made with WindowTitle, lblTitle is the
    // message under it.
    switch (heading) {
    case HeadingText::Title:
        alert.lblTitle = headingText;
        alert.lblWindowTitle = messageText;
        break;
    case HeadingText::WindowTitle:
        alert.lblTitle = messageText;
        alert.lblWindowTitle = headingText;
        break;
    case HeadingText::None:
        // lblWindowTitle stays an empty handle here, as no second text exists.
        alert.lblTitle = messageText;
        break;
    }
    // Comes after the content, because it dresses the buttons found under the window.
    kit.AddTapSounds(alert);
    return alert;
}

// Digits in two rows of five, as on a telephone's top rows, with 0 last.
constexpr std::array<int, 10> KEYPAD{1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// Builds the gate in two steps: the frame with an empty keypad panel first, then the keys into
// that panel, because the keys use a skin of their own. The question and answer labels write their
// handles straight into the gate's fields.
Orv::ParentGate& MakeGate(Object& canvas, const Kit& kit) {
    auto& gate = MakeWindowObject<Orv::ParentGate>(canvas, "parent-gate");
    const Engine::Handle<Orv::ParentGate> self(&gate);
    AddDimmer(gate, kit);
    // A copy, so that the larger digits of the keys do not change the button text of the other
    // windows.
    Skin keySkin = kit.skin;
    keySkin.button.size = KEY_SIZE;
    std::vector<Build::Node> keys;
    keys.reserve(KEYPAD.size());
    for (const int digit : KEYPAD) {
        keys.emplace_back(Build::Button{
            .name = "digit-" + std::to_string(digit), .label = std::to_string(digit), .onClick = [self, digit] {
                if (self) self->BtnDigitClick(digit);
            }});
    }
    Object& content = AddContent(
        gate, kit,
        {.place = Build::Centre(GATE_SIZE),
         .arrange = Build::Column{.padding = FRAME_PADDING, .spacing = 30},
         .children = {
             Heading(Term("parent_gate_title")),
             Build::Label{.name = "hint",
                          .text = Term("parent_gate_hint"),
                          .size = MESSAGE_SIZE,
                          .alignment = Engine::TextAnchor::MiddleCenter,
                          .hints = {.preferredHeight = 90}},
             Build::Panel{.name = "question-strip",
                          .color = WOOD_DEEP,
                          .arrange = Build::Row{.padding = {40, 40, 10, 10}},
                          .hints = {.preferredHeight = 160},
                          .children = {Build::Label{
                              .name = "question", .style = &Skin::title, .color = HONEY, .out = &gate.lblQuestion}}},
             Build::Panel{.name = "answer-box",
                          .background = &Skin::inputField,
                          .arrange = Build::Row{.padding = {40, 40, 10, 10}},
                          .hints = {.preferredHeight = 150},
                          .children = {Build::Label{
                              .name = "answer", .style = &Skin::title, .size = KEY_SIZE, .out = &gate.lblAnswer}}},
             Build::Panel{.name = "keypad",
                          .arrange = Build::Grid{.cell = {KEY_SIDE, KEY_SIDE},
                                                 .spacing = {36, 36},
                                                 .columns = 5,
                                                 .alignment = Engine::TextAnchor::MiddleCenter},
                          .hints = {.flexibleHeight = 1}},
         }});
    // With five columns the order of KEYPAD gives 1 to 5 in the first row and 6 to 9 and 0 in the
    // second. Passing keySkin here limits the large digits to these buttons.
    Build::MakeChildren(*content.FindChild("keypad"), keySkin, keys);
    // Pinned to the frame's top left corner. Ignoring the layout keeps the badge from becoming a
    // sixth row of the column.
    Build::Picture{.name = "lock",
                   .place = Build::Pin({0, 1}, {CLOSE_SIDE, CLOSE_SIDE}, {40, -40}),
                   .custom = kit.lock,
                   .preserveAspect = true,
                   .hints = {.ignoreLayout = true}}
        .Make(&content, kit.skin);
    MakeCloseButton(content, kit.skin, "gate-close", [self] {
        if (self) self->Hide();
    });
    // Shrinking starts from the title size, the size the question is styled with, so a short
    // question looks like the other titles.
    FitText(gate.lblQuestion, kit.skin.title.size);
    kit.AddTapSounds(gate);
    return gate;
}

// Does not use MakeWindowObject or AddDimmer: the panel is itself the dimmer, and one group covers
// both it and the spinner. The panel is made active, so it is switched off before Loading is
// added.
Orv::Loading& MakeSpinner(Object& canvas, const Kit& kit) {
    Object& object = Build::Panel{.name = "loading", .color = SPINNER_DIMMER}.Make(&canvas, kit.skin);
    object.SetActive(false);
    auto& group = object.AddBehaviour<Engine::UI::CanvasGroup>();
    Object& spinner = Build::Picture{.name = "spinner", .place = Build::Centre({260, 260}), .custom = kit.spinner}.Make(
        &object, kit.skin);
    auto& loading = object.AddBehaviour<Orv::Loading>();
    loading.canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(&group);
    loading.spinner = Engine::Handle<Object>(&spinner);
    return loading;
}

// A full-screen cover with a row of dots over a label. It has no buttons, so it needs no tap
// sounds.
Misc::LoadingScreen& MakeWaitOverlay(Object& canvas, const Kit& kit) {
    // The one place that sets the number of dots, as the overlay's list is gathered from the
    // finished row. Five dots of 90 with gaps of 50 make a row 650 wide.
    constexpr int DOTS = 5;
    constexpr float DOT = 90;
    std::vector<Build::Node> dots;
    dots.reserve(DOTS);
    for (int i = 0; i < DOTS; ++i) {
        dots.emplace_back(Build::Picture{
            .name = "dot", .sprite = &Skin::pageDotOn, .hints = {.preferredWidth = DOT, .preferredHeight = DOT}});
    }
    Object& object = Build::Panel{
        .name = "processing-screen",
        .color = WAIT_GROUND,
        .arrange = Build::Column{.spacing = 60, .alignment = Engine::TextAnchor::MiddleCenter},
        .children = {
            Build::Panel{.name = "dots",
                         .arrange = Build::Row{.spacing = 50, .fill = false},
                         .hints = {.preferredHeight = DOT * 2},
                         .children = std::move(dots)},
            Build::Label{.name = "loading-label",
                         .text = Term("loading_text"),
                         .style = &Skin::title,
                         .hints = {.preferredHeight = HEADING_HEIGHT}},
        }}.Make(&canvas, kit.skin);
    object.SetActive(false);
    auto& group = object.AddBehaviour<Engine::UI::CanvasGroup>();
    auto& overlay = object.AddBehaviour<Misc::LoadingScreen>();
    overlay.canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(&group);
    // The dots exist only once the panel is made, so they are collected afterwards, in the order
    // of the row's children.
    for (const auto& dot : object.FindChild("dots")->Children())
        overlay.dots.emplace_back(dot->GetBehaviour<Engine::UI::Image>());
    return overlay;
}

// Stars around the reading owl, as fractions of the screen and sizes in canvas units.
struct StarPlace {
    // Measured from the bottom left corner: a height of 0.70 on the 2048-unit store is about 1434
    // units up.
    glm::vec2 at;
    float side;
};
// The count is part of the type. Fewer rows than 7 would still compile and leave stars of size 0
// in the corner, so change both together.
constexpr std::array<StarPlace, 7> STARS{{{{0.36F, 0.70F}, 110},
                                          {{0.62F, 0.74F}, 90},
                                          {{0.68F, 0.52F}, 130},
                                          {{0.31F, 0.46F}, 80},
                                          {{0.42F, 0.82F}, 70},
                                          {{0.58F, 0.30F}, 100},
                                          {{0.38F, 0.27F}, 90}}};

// Builds the animation, the label and the stars under one object and hands the overlay a handle to
// each part it drives. The object is off from the start, so the overlay wakes when first shown,
// with those handles set.
LoadingScreen& MakeSwitchOverlay(Object& canvas, const Kit& kit) {
    Object& object = Build::Panel{.name = "loading-screen", .color = CREAM}.Make(&canvas, kit.skin);
    object.SetActive(false);
    SWF& animation = MakeLoadingAnimation(object, Build::Centre({720, 720}, {0, 80}));
    Build::Label{.name = "loading-label",
                 .place = Build::Pin({0.5F, 0}, {1400, HEADING_HEIGHT}, {0, 360}),
                 .text = Term("loading_text"),
                 .style = &Skin::title}
        .Make(&object, kit.skin);
    Object& stars = Build::MakeObject(&object, "stars", Build::Fill(), {});
    // The stars have a switch of their own: showing the overlay does not show them until this
    // object is turned on too. The overlay holds it as particle.
    stars.SetActive(false);
    for (const StarPlace& star : STARS) {
        Build::Picture{.name = "star", .place = Build::Pin(star.at, {star.side, star.side}), .custom = kit.star}.Make(
            &stars, kit.skin);
    }
    // Added while the stars are off and after all seven pictures, so it wakes with its children in
    // place.
    stars.AddBehaviour<Misc::Twinkle>();
    auto& group = object.AddBehaviour<Engine::UI::CanvasGroup>();
    auto& overlay = object.AddBehaviour<LoadingScreen>();
    overlay.canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(&group);
    overlay.particle = Engine::Handle<Object>(&stars);
    overlay.animation = Engine::Handle<SWF>(&animation);
    return overlay;
}

// A text packed with the app, shown in place of a web page.
Orv::WindowBase& MakeTextView(Object& canvas, const Kit& kit, const std::string& name, std::string_view heading,
                              std::string_view body) {
    auto& view = MakeWindowObject<Orv::WindowBase>(canvas, name);
    // Set while the view is still inactive, so it holds from the first show.
    view.showType = Orv::WindowBase::ShowType::Fade;
    const Engine::Handle<Orv::WindowBase> self(&view);
    AddDimmer(view, kit);
    Engine::Handle<Engine::UI::Text> text;
    // The heading and body arguments are term keys, not texts; Term turns them into the words
    // shown.
    Object& content = AddContent(
        view, kit,
        {.place = Build::Centre(VIEW_SIZE),
         .arrange = Build::Column{.padding = FRAME_PADDING, .spacing = 40, .expand = true},
         .children = {Heading(Term(heading)),
                      Build::Label{.name = "body", .text = Term(body), .hints = {.flexibleHeight = 1}, .out = &text}}});
    // The frame has no scrolling, so a long text has to shrink from the body size to fit its area.
    FitText(text, kit.skin.body.size);
    // The view's name goes into the button's, which keeps the two views apart:
    // \"terms-view-close\" and \"policy-view-close\".
    MakeCloseButton(content, kit.skin, name + "-close", [self] {
        if (self) self->Hide();
    });
    kit.AddTapSounds(view);
    return view;
}

// Uses the alert's frame but not its OK and Cancel handling: all three buttons call the privacy
// object. Its texts are fixed when built, so the lbl handles are left empty. No close button is
// made, so accepting is the one answer the window offers.
Orv::WindowAlert& MakePrivacyAlert(Object& canvas, const Kit& kit, PrivacyPolicyAlert& privacy) {
    auto& alert = MakeWindowObject<Orv::WindowAlert>(canvas, "privacy-alert");
    alert.showType = Orv::WindowBase::ShowType::MoveBottom;
    AddDimmer(alert, kit);
    const Engine::Handle<PrivacyPolicyAlert> owner(&privacy);
    // Makes a button that calls the given method of the privacy object. The helper itself catches
    // by reference and is used only inside this function; the onClick it returns copies the handle
    // and the method pointer, so it can outlive the call.
    const auto link = [&](const char* name, const char* label, void (PrivacyPolicyAlert::*open)()) {
        return Build::Button{.name = name,
                             .label = Term(label),
                             .hints = {.preferredWidth = 760, .preferredHeight = BUTTON_HEIGHT},
                             .onClick = [owner, open] {
                                 if (owner) (owner.Get()->*open)();
                             }};
    };
    Engine::Handle<Engine::UI::Text> message;
    AddContent(
        alert, kit,
        {.place = Build::Centre(PRIVACY_SIZE),
         .arrange = Build::Column{.padding = FRAME_PADDING, .spacing = 40, .expand = true},
         .children = {
             Heading(Term("privacy_title")),
             Message(Term("privacy_text"), &message),
             Build::Panel{
                 .name = "links",
                 .arrange = Build::Row{.spacing = 60, .fill = false},
                 .hints = {.preferredHeight = BUTTON_HEIGHT, .flexibleHeight = 0},
                 .children = {link("privacy-terms", "privacy_terms_link", &PrivacyPolicyAlert::OpenTermOfUse),
                              link("privacy-policy", "privacy_policy_link", &PrivacyPolicyAlert::OpenPrivacyOfPolicy)}},
             Build::Panel{
                 .name = "accept",
                 .arrange = Build::Row{.fill = false},
                 .hints = {.preferredHeight = BUTTON_HEIGHT, .flexibleHeight = 0},
                 .children = {Build::Button{.name = "privacy-accept",
                                            .label = Term("privacy_accept"),
                                            .hints = {.preferredWidth = BUTTON_WIDTH, .preferredHeight = BUTTON_HEIGHT},
                                            .onClick =
                                                [owner] {
                                                    if (owner) owner->ApplyPrivacyPolicy();
                                                }}}},
         }});
    // As in the other windows, the handle is filled only once AddContent has made the label.
    FitText(message, MESSAGE_SIZE);
    // It rises from below rather than fading in.
    alert.content->SetAlpha(1);
    kit.AddTapSounds(alert);
    return alert;
}

// With no parent the screen becomes a root object, so each canvas is sorted by its own order.
Object& MakeCanvas(const Kit& kit, const char* name, int sortingOrder) {
    return Build::Make(nullptr, kit.skin, Build::Screen{.name = name, .sortingOrder = sortingOrder});
}

} // namespace

// Builds the windows used from start-up on. The + 10 places this canvas over the store's windows,
// so a start-up alert or loading screen covers an open store window.
StartupWindows MakeStartupWindows(const Skin& skin) {
    // Gone when the function returns, so no callback may keep a reference to it. The builders'
    // callbacks catch only handles, digits and method pointers.
    const Kit kit(skin);
    Object& canvas = MakeCanvas(kit, "startup-windows", WINDOWS_SORTING_ORDER + 10);
    StartupWindows made;
    made.root = Engine::Handle<Object>(&canvas);
    made.alertInfo = Engine::Handle<Orv::WindowAlert>(&MakeAlert(canvas, kit, "alert-info", HeadingText::WindowTitle));
    made.alertQuestion = Engine::Handle<Orv::WindowAlert>(&MakeAlert(canvas, kit, "alert-question", HeadingText::None));
    made.parentGate = Engine::Handle<Orv::ParentGate>(&MakeGate(canvas, kit));
    made.processingScreen = Engine::Handle<Misc::LoadingScreen>(&MakeWaitOverlay(canvas, kit));
    made.loadingScreen = Engine::Handle<LoadingScreen>(&MakeSwitchOverlay(canvas, kit));
    made.permissionDialog =
        Engine::Handle<Orv::WindowAlert>(&MakeAlert(canvas, kit, "permission-dialog", HeadingText::WindowTitle));
    return made;
}

// Builds the store's windows around one holder that carries both the controller and the privacy
// object. The order matters: holder off, behaviours added, windows made and linked, settings
// copied in, holder on.
StoreWindows MakeStoreWindows(const Skin& skin, const StoreWindowsSettings& settings) {
    const Kit kit(skin);
    Object& canvas = MakeCanvas(kit, "store-windows", WINDOWS_SORTING_ORDER);
    StoreWindows made;
    made.root = Engine::Handle<Object>(&canvas);

    Object& holder = Build::MakeObject(&canvas, "windows-controller", Build::Fill(), {.ignoreLayout = true});
    // Keeps the controller and the privacy object from waking as they are added, when none of
    // their windows exist yet.
    holder.SetActive(false);
    auto& controller = holder.AddBehaviour<Orv::WindowsController>();
    made.controller = Engine::Handle<Orv::WindowsController>(&controller);
    auto& connection = MakeAlert(canvas, kit, "connection-error", HeadingText::Title);
    controller.connetionError = Engine::Handle<Orv::WindowAlert>(&connection);
    controller.alertMeassage =
        Engine::Handle<Orv::WindowAlert>(&MakeAlert(canvas, kit, "alert-message", HeadingText::WindowTitle));
    controller.alertMeassageLogin =
        Engine::Handle<Orv::WindowAlert>(&MakeAlert(canvas, kit, "alert-login", HeadingText::WindowTitle));
    controller.parentGate = Engine::Handle<Orv::ParentGate>(&MakeGate(canvas, kit));
    controller.loading = Engine::Handle<Orv::Loading>(&MakeSpinner(canvas, kit));
    // Pairs an error's text with the key of the term to show for it. Different errors may share a
    // term: both \"invalid_email\" and \"email invalid_email\" lead to \"notvalid_email\".
    controller.errorTerms = {
        {"request_time_out", "request_time_out"},
        {"invalid_email", "notvalid_email"},
        {"email_should_be_at_most", "new_email_should_be_at_most"},
        {"password_should_be_at_least", "new_password_should_be_at_least"},
        {"password_should_be_at_most", "new_password_should_be_at_most"},
        {"empty_password", "empty_password_or_password"},
        {"connection_error", "login_connection"},
        // The account calls name the field, then its problem.
        {"password wrong_password", "wrong_password"},
        {"email user_not_found", "user_not_found"},
        {"email email_taken", "email_taken"},
        {"email invalid_email", "notvalid_email"},
        {"password password_too_short", "new_password_should_be_at_least"},
        // A bare error code of the server reads as an error, not as a number.
        {"-32", "error_text"},
    };
    // Must exist before its alert is built, because the alert's buttons take a handle to it.
    auto& privacy = holder.AddBehaviour<PrivacyPolicyAlert>();
    made.privacy = Engine::Handle<PrivacyPolicyAlert>(&privacy);
    privacy._windowAlert = Engine::Handle<Orv::WindowAlert>(&MakePrivacyAlert(canvas, kit, privacy));
    privacy._termOfUseView = Engine::Handle<Orv::WindowBase>(
        &MakeTextView(canvas, kit, "terms-view", "terms_of_use_title", "terms_of_use_text"));
    privacy._privacyPolicyView = Engine::Handle<Orv::WindowBase>(
        &MakeTextView(canvas, kit, "policy-view", "privacy_policy_title", "privacy_policy_text"));
    privacy._termOfUseLink = settings.links.termsOfUse;
    privacy._privacyOfPolicyLink = settings.links.privacyPolicy;
    // Set before the holder is switched on, like the links, so the consent setting is already
    // there when the privacy object wakes.
    privacy.consent = settings.consent;
    // The last step: both behaviours wake here, so a new field of either has to be filled above
    // this line.
    holder.SetActive(true);
    return made;
}

} // namespace BookStore::Scenes
