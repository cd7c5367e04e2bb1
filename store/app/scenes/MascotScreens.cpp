/*
 * Builds the animated owl, the rate popup and the language popup in code, as trees of interface
 * objects with their behaviours and callbacks attached. The owl is a stack of full-size layers
 * whose object names double as the paths its clips animate, so the layers and the clips have to
 * change together. Each popup is switched off first, then filled with its frame, its rows or views
 * and a close button, and only then has its labels fitted and its buttons given sounds. Button
 * callbacks hold handles to the popup or the animator and test them before use.
 */
#include "store/app/scenes/MascotScreens.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Build.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "store/app/buttons/StoreButtons.h"
#include "store/app/mascot/OwlAnimator.h"
#include "store/app/mascot/OwlFly.h"
#include "store/app/popups/LanguagePopup.h"
#include "store/app/popups/RatePopup.h"
#include "store/app/popups/RateView.h"
#include "store/app/scenes/ScreenParts.h"
#include "store/app/scenes/ScreenText.h"

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace BookStore::Scenes {
namespace {

namespace Build = Engine::UI::Build;
using Engine::AnimatedProperty;
using Engine::Object;
using Engine::UI::Skin;
using Keys = std::vector<glm::vec2>;

// The owl's pictures are drawn on a canvas of this many units a side; its joints are points of that canvas.
constexpr float OWL_CANVAS = 512;
// Where the parts turn, as fractions of the owl from its lower left.
constexpr glm::vec2 FEET_PIVOT{0.5F, 0.06F};
constexpr glm::vec2 NECK_PIVOT{0.5F, 0.355F};
// Joints are measured on the drawing from its top, while pivots count from the bottom, hence the 1
// minus. The lids' joint at 155 of 512 becomes about 0.697 of the height.
constexpr glm::vec2 LIDS_PIVOT{0.5F, 1 - (155 / OWL_CANVAS)};
constexpr glm::vec2 LEFT_SHOULDER{98 / OWL_CANVAS, 1 - (262 / OWL_CANVAS)};
constexpr glm::vec2 RIGHT_SHOULDER{414 / OWL_CANVAS, 1 - (262 / OWL_CANVAS)};

// Canvas units of the 2048-unit-high store.
constexpr glm::vec2 RATE_SIZE{2200, 1300};
// Sets both the owl's size and the left margin of the rate views, so a larger owl narrows the room
// for their text and answers.
constexpr float RATE_OWL = 620;
constexpr glm::vec2 RATE_OWL_PERCH{110, 130};
// Where the popup's owl sets off from, and how high above its perch it turns to land.
constexpr glm::vec2 RATE_OWL_START{-700, -900};
constexpr float RATE_OWL_RISE = 320;
// Canvas units a second: about a second's flight from below the screen to above the perch.
constexpr float RATE_OWL_SPEED = 1200;
constexpr glm::vec2 LANGUAGE_SIZE{1500, 1200};
// Two answers with the 70 between them take 1310 units. Beside the 740 kept for the owl, the
// 2200-wide rate panel has 1460 left before its other margin, so there is little room for wider
// buttons.
constexpr float BUTTON_WIDTH = 620;
constexpr float BUTTON_HEIGHT = 190;
constexpr float MARK_SIDE = 120;
constexpr int HEADING_SIZE = 84;
constexpr int MESSAGE_SIZE = 60;

constexpr const char* HOOT_SOUND = "sounds/store/owl-hoot.wav";

// Every button under the object shrinks while held and taps when pressed; the sound plays on the holder.
void AddTapSounds(Object& root, Engine::Behaviour& holder) {
    UI::DressButtons(root, holder, Engine::Runtime::Current().Assets().Load<Engine::AudioClip>(TAP_SOUND));
}

// A layer of the owl over the whole of its parent, turning about a point of it.
Object& Layer(Object& parent, const Skin& skin, const std::string& name, const char* picture,
              glm::vec2 pivot = {0.5F, 0.5F}) {
    // Anchors at opposite corners with a size of zero stretch the layer over its parent. Every
    // layer, however deep, therefore covers the same square, and one pivot fraction means the same
    // point of the drawing in all of them.
    const Build::Place place{
        .anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = pivot, .position = {0, 0}, .size = {0, 0}};
    // Without a picture the layer is a bare joint that only groups and turns its children, as the
    // figure and the head do.
    if (!picture) return Build::MakeObject(&parent, name, place, {});
    Object& layer = Build::Picture{.name = name, .place = place, .custom = LoadSprite(picture)}.Make(&parent, skin);
    // The drawn parts let presses through; the single picture made by AddOwlTap() takes them for
    // the whole owl.
    layer.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(false);
    return layer;
}

// In each key x is the time and y the value of the property at that time.
Engine::AnimationTrack Track(std::string path, AnimatedProperty property, Keys keys) {
    return {.path = std::move(path), .property = property, .curve = {.keys = std::move(keys)}};
}

// Values scaled from the owl's drawing canvas to its size.
Keys Scaled(Keys keys, float unit) {
    // Only the values are scaled; the times stay, so an owl of any size moves at the same pace. It
    // is meant for positions: rotations and scales do not depend on the owl's size and are passed
    // unscaled.
    for (glm::vec2& key : keys)
        key.y *= unit;
    return keys;
}

// The clips of the owl, by the names its animator knows. Every moving part is a path below the owl's object.
std::vector<Engine::AnimationClip> OwlClips(float unit) {
    // These paths must match the names and nesting that MakeOwl() gives its layers. A layer
    // renamed or moved there needs the same change here, or its tracks no longer point at it.
    const std::string figure = "figure";
    const std::string head = "figure/head";
    const std::string ears = "figure/ears";
    const std::string pupils = "figure/head/pupils";
    const std::string lids = "figure/head/lids";
    const std::string leftWing = "figure/wing-left";
    const std::string rightWing = "figure/wing-right";
    const std::string leftFoot = "figure/foot-left";
    const std::string rightFoot = "figure/foot-right";
    constexpr float REST_TIME = 0.1F;
    // Two equal keys hold a part at rest for REST_TIME. Rest is 0 for positions and rotations and
    // 1 for the figure's scales; the lids rest at a scale of 0, which is open eyes.
    const Keys rest0{{0, 0}, {REST_TIME, 0}};
    const Keys rest1{{0, 1}, {REST_TIME, 1}};
    // Raises a wing to its full lift 0.15 after the start, lets it sink to 0.4 of that, and folds
    // it at the end. For -55 from 0.12 to 0.72 the keys are 0 at 0.12, -55 at 0.27, -22 at 0.52
    // and 0 at 0.72. The span must be longer than 0.35, or the two middle keys would fall out of
    // order.
    const auto jumpWings = [](float lift, float from, float to) {
        return Keys{{from, 0}, {from + 0.15F, lift}, {to - 0.2F, lift * 0.4F}, {to, 0}};
    };

    // In both jumps the squash comes just after the landing: at 0.74 for a landing at 0.72, and at
    // 0.9 for one at 0.88. The turn of JUMP2 is made by scale: the figure's ScaleX goes from 1 at
    // 0.3 to -1 at 0.5 and back to 1 at 0.7, so the owl is mirrored just at the peak of the hop.
    std::vector<Engine::AnimationClip> clips;
    // Holds a track for every property that the other clips move, so it can undo whatever pose one
    // of them was stopped in. A new clip that moves something else needs its rest track added
    // here.
    clips.push_back(
        {.name = OwlAnimator::REZET,
         .tracks = {
             Track(figure, AnimatedProperty::PositionX, rest0), Track(figure, AnimatedProperty::PositionY, rest0),
             Track(figure, AnimatedProperty::RotationZ, rest0), Track(figure, AnimatedProperty::ScaleX, rest1),
             Track(figure, AnimatedProperty::ScaleY, rest1), Track(head, AnimatedProperty::RotationZ, rest0),
             Track(ears, AnimatedProperty::RotationZ, rest0), Track(pupils, AnimatedProperty::PositionX, rest0),
             Track(lids, AnimatedProperty::ScaleY, rest0), Track(leftWing, AnimatedProperty::RotationZ, rest0),
             Track(rightWing, AnimatedProperty::RotationZ, rest0), Track(leftFoot, AnimatedProperty::PositionY, rest0),
             Track(rightFoot, AnimatedProperty::PositionY, rest0)}});
    // The lids close at 0.08 and are open again at 0.2; the last key only keeps them open until
    // 0.35, which lengthens the clip.
    clips.push_back({.name = OwlAnimator::BLINKING,
                     .tracks = {Track(lids, AnimatedProperty::ScaleY, {{0, 0}, {0.08F, 1}, {0.2F, 0}, {0.35F, 0}})}});
    // The ears hang from the figure and not from the head, so they do not follow it by themselves.
    // Given the same keys and the same neck pivot, the two turn as one.
    const Keys tilt{{0, 0}, {0.35F, 12}, {0.8F, 12}, {1.2F, -10}, {1.6F, -10}, {1.9F, 0}};
    clips.push_back(
        {.name = "Head",
         .tracks = {Track(head, AnimatedProperty::RotationZ, tilt), Track(ears, AnimatedProperty::RotationZ, tilt)}});
    // A glance to one side, held from 0.2 to 0.9, then to the other, held from 1.15 to 1.8. For an
    // owl of 620 units the 15 becomes about 18.
    clips.push_back(
        {.name = "MoveEye",
         .tracks = {Track(pupils, AnimatedProperty::PositionX,
                          Scaled({{0, 0}, {0.2F, -15}, {0.9F, -15}, {1.15F, 15}, {1.8F, 15}, {2, 0}}, unit))}});
    // One step lifts a foot by 22 drawing units and puts it down again within 0.3.
    const auto step = [unit](float start) {
        return Scaled({{start, 0}, {start + 0.15F, 22}, {start + 0.3F, 0}}, unit);
    };
    // The feet take turns: the left steps at 0 and 0.6, the right at 0.3 and 0.9, each starting as
    // the other lands. The second step is appended after the first, which keeps the keys in order
    // of time. The figure leans by 3 at each peak of the left foot, such as 0.15, and by -3 at
    // each peak of the right, such as 0.45.
    Keys left = step(0);
    Keys right = step(0.3F);
    for (const glm::vec2 key : step(0.6F))
        left.push_back(key);
    for (const glm::vec2 key : step(0.9F))
        right.push_back(key);
    clips.push_back({.name = "Legs",
                     .tracks = {Track(leftFoot, AnimatedProperty::PositionY, left),
                                Track(rightFoot, AnimatedProperty::PositionY, right),
                                Track(figure, AnimatedProperty::RotationZ,
                                      {{0, 0},
                                       {0.15F, 3},
                                       {0.3F, 0},
                                       {0.45F, -3},
                                       {0.6F, 0},
                                       {0.75F, 3},
                                       {0.9F, 0},
                                       {1.05F, -3},
                                       {1.2F, 0}})}});
    const Keys flap{{0, 0}, {0.15F, 38}, {0.3F, 0}, {0.45F, 38}, {0.6F, 0}, {0.75F, 30}, {0.95F, 0}};
    // The wings mirror each other, so the left one takes the same beats with the sign turned: 38
    // becomes -38.
    Keys flapLeft = flap;
    for (glm::vec2& key : flapLeft)
        key.y = -key.y;
    clips.push_back({.name = "Wings",
                     .tracks = {Track(leftWing, AnimatedProperty::RotationZ, flapLeft),
                                Track(rightWing, AnimatedProperty::RotationZ, flap)}});
    // A crouch, a hop and a squash on landing.
    clips.push_back(
        {.name = OwlAnimator::JUMP,
         .tracks = {Track(figure, AnimatedProperty::PositionY,
                          Scaled({{0, 0}, {0.12F, 0}, {0.42F, 120}, {0.72F, 0}, {1, 0}}, unit)),
                    Track(figure, AnimatedProperty::ScaleX,
                          {{0, 1}, {0.12F, 1.12F}, {0.27F, 0.95F}, {0.6F, 1}, {0.74F, 1.12F}, {0.88F, 0.98F}, {1, 1}}),
                    Track(figure, AnimatedProperty::ScaleY,
                          {{0, 1}, {0.12F, 0.86F}, {0.27F, 1.07F}, {0.6F, 1}, {0.74F, 0.87F}, {0.88F, 1.03F}, {1, 1}}),
                    Track(leftWing, AnimatedProperty::RotationZ, jumpWings(-55, 0.12F, 0.72F)),
                    Track(rightWing, AnimatedProperty::RotationZ, jumpWings(55, 0.12F, 0.72F))}});
    // A higher hop with a turn in the air.
    clips.push_back(
        {.name = OwlAnimator::JUMP2,
         .tracks = {
             Track(figure, AnimatedProperty::PositionY,
                   Scaled({{0, 0}, {0.12F, 0}, {0.5F, 170}, {0.88F, 0}, {1.15F, 0}}, unit)),
             Track(
                 figure, AnimatedProperty::ScaleX,
                 {{0, 1}, {0.12F, 1.12F}, {0.3F, 1}, {0.5F, -1}, {0.7F, 1}, {0.9F, 1.12F}, {1.02F, 0.98F}, {1.15F, 1}}),
             Track(figure, AnimatedProperty::ScaleY,
                   {{0, 1}, {0.12F, 0.85F}, {0.3F, 1.06F}, {0.75F, 1}, {0.9F, 0.86F}, {1.02F, 1.03F}, {1.15F, 1}}),
             Track(leftWing, AnimatedProperty::RotationZ, jumpWings(-70, 0.12F, 0.88F)),
             Track(rightWing, AnimatedProperty::RotationZ, jumpWings(70, 0.12F, 0.88F))}});
    return clips;
}

// The owl's tap: an invisible picture over the whole owl that takes the press. The owl hoots.
void AddOwlTap(Object& owl, const Skin& skin, OwlAnimator& animator) {
    // Loaded once while the owl is built and then kept by the callback, so a press does not load
    // it again.
    auto hoot = Engine::Runtime::Current().Assets().Load<Engine::AudioClip>(HOOT_SOUND);
    Object& hit =
        Build::Picture{.name = "owl-tap", .place = Build::Fill(), .color = CLEAR, .hints = {.ignoreLayout = true}}.Make(
            &owl, skin);
    auto* picture = hit.GetBehaviour<Engine::UI::Image>();
    // The picture is clear but still has to be a raycast target, since it is what the button is
    // pressed through.
    picture->SetRaycastTarget(true);
    auto& button = hit.AddBehaviour<Engine::UI::Button>();
    button.SetTargetGraphic(picture);
    // The animator is held by a handle, so a press that finds it gone neither hoots nor animates.
    button.OnClick().Add([self = Engine::Handle<OwlAnimator>(&animator), hoot = std::move(hoot)] {
        if (!self) return;
        BehaviourExtensions::PlaySound(*self, hoot, 1);
        self->OnClick();
    });
}

// The dimmer and the panel of a store popup, the panel sliding up from below.
Object& PopupFrame(BasePopupZel& popup, const Skin& skin, glm::vec2 size) {
    // The dimmer is made before the panel, which puts the panel after it among the popup's
    // children.
    AddPopupDimmer(popup, skin);
    Object& content =
        Build::Panel{.name = "content", .place = Build::Centre(size), .background = &Skin::popupFrame}.Make(
            &popup.GetObject(), skin);
    popup.content = Engine::Handle<Engine::UI::CanvasGroup>(&content.AddBehaviour<Engine::UI::CanvasGroup>());
    return content;
}

// The fixed height of 170 leaves the rest of the column to the message. When `out` is given it
// receives the text once the label is made, not when this returns, so what it points to must still
// exist then.
Build::Label Heading(const std::string& name, std::string text, Engine::Handle<Engine::UI::Text>* out = nullptr) {
    return Build::Label{.name = name,
                        .text = std::move(text),
                        .style = &Skin::title,
                        .color = INK,
                        .size = HEADING_SIZE,
                        .alignment = Engine::TextAnchor::MiddleCenter,
                        .hints = {.preferredHeight = 170, .flexibleHeight = 0},
                        .out = out};
}

// The flexible height lets the message take up the space that the heading and the answers leave.
Build::Label Message(const std::string& name, std::string text, Engine::Handle<Engine::UI::Text>* out = nullptr) {
    return Build::Label{.name = name,
                        .text = std::move(text),
                        .color = WOOD_DEEP,
                        .size = MESSAGE_SIZE,
                        .alignment = Engine::TextAnchor::MiddleCenter,
                        .hints = {.flexibleHeight = 1},
                        .out = out};
}

Build::Button Answer(const std::string& name, const std::string& term, std::function<void()> onClick) {
    return Build::Button{.name = name,
                         .label = Term(term),
                         .hints = {.preferredWidth = BUTTON_WIDTH, .preferredHeight = BUTTON_HEIGHT},
                         .onClick = std::move(onClick)};
}

// MakeRatePopup() finds this row again by the name "answers". Made empty, it still keeps the
// height of a button, so the column is laid out for the buttons that come later.
Build::Panel Answers(std::vector<Build::Node> buttons) {
    return Build::Panel{.name = "answers",
                        .arrange = Build::Row{.spacing = 70, .fill = false},
                        .hints = {.preferredHeight = BUTTON_HEIGHT, .flexibleHeight = 0},
                        .children = std::move(buttons)};
}

RateView& MakeRateView(Object& parent, const Skin& skin, const std::string& name, const std::string& closeEvent,
                       std::vector<Build::Node> column) {
    // The left margin of 740 keeps the column clear of the owl: perched at 110 and 620 wide, it
    // ends at 730.
    Object& object = Build::Panel{.name = name,
                                  .place = Build::Fill({RATE_OWL + 120, 130, 150, 120}),
                                  .arrange = Build::Column{.spacing = 30},
                                  .children = std::move(column)}
                         .Make(&parent, skin);
    auto& view = object.AddBehaviour<RateView>();
    view.closeEvent = closeEvent;
    // Each view starts hidden, and RatePopup::SwitchView() shows one at a time.
    object.SetActive(false);
    return view;
}

} // namespace

// `side` should be the size given in `place`: the layers stretch with the place, while the clips'
// moves are scaled by `side`. If the two differ, the hops and glances are too large or too small
// for the drawing.
OwlAnimator& MakeOwl(Object& parent, const Skin& skin, const Build::Place& place, float side) {
    Object& owl = Build::MakeObject(&parent, "owl", place, {.ignoreLayout = true});
    // The shadow belongs to the owl and not to the figure, so it stays on the ground while the
    // figure hops and leans.
    Layer(owl, skin, "shadow", "store/owl/shadow");
    // Turning and scaling about the feet keeps them in place when the figure leans, crouches or is
    // squashed.
    Object& figure = Layer(owl, skin, "figure", nullptr, FEET_PIVOT);
    Layer(figure, skin, "foot-left", "store/owl/foot-left");
    Layer(figure, skin, "foot-right", "store/owl/foot-right");
    Layer(figure, skin, "ears", "store/owl/ears", NECK_PIVOT);
    Layer(figure, skin, "body", "store/owl/body");
    Object& head = Layer(figure, skin, "head", nullptr, NECK_PIVOT);
    Layer(head, skin, "face", "store/owl/face");
    Layer(head, skin, "pupils", "store/owl/pupils");
    Object& lids = Layer(head, skin, "lids", "store/owl/lids", LIDS_PIVOT);
    // Open eyes until the first clip says otherwise.
    lids.GetTransform().SetLocalScale({1, 0, 1});
    Layer(figure, skin, "wing-left", "store/owl/wing-left", LEFT_SHOULDER);
    Layer(figure, skin, "wing-right", "store/owl/wing-right", RIGHT_SHOULDER);

    auto& player = owl.AddBehaviour<Engine::Animation>();
    // At a side of 620 the scale is about 1.21, so the hop of 120 drawing units rises by about
    // 145.
    for (Engine::AnimationClip& clip : OwlClips(side / OWL_CANVAS))
        player.AddClip(std::move(clip));
    auto& animator = owl.AddBehaviour<OwlAnimator>();
    animator.animation = Engine::Handle<Engine::Animation>(&player);
    // Added after all the layers, so the tap picture is the last child and lies over the whole
    // drawing.
    AddOwlTap(owl, skin, animator);
    return animator;
}

RatePopup& MakeRatePopup(Object& canvas, const Skin& skin, const std::string& supportAddress) {
    Object& object = Build::MakeObject(&canvas, "rate-popup", Build::Fill(), {});
    // Switched off before anything is added, so the popup is put together out of sight.
    object.SetActive(false);
    auto& popup = object.AddBehaviour<RatePopup>();
    popup.supportAddress = supportAddress;
    const Engine::Handle<RatePopup> self(&popup);
    Object& content = PopupFrame(popup, skin, RATE_SIZE);

    // The answers are left empty for now, because the buttons of this view need handles to the two
    // views made below.
    const Engine::Handle<RateView> ask(&MakeRateView(content, skin, "rate-ask", "rate_close_ask",
                                                     {Heading("rate-ask-title", Term("rate_ask_title")),
                                                      Message("rate-ask-text", Term("rate_ask_text")), Answers({})}));
    // Filled in through the heading's `out` while the store view is made, so it can be read only
    // after that call.
    Engine::Handle<Engine::UI::Text> question;
    // The heading starts without text: RateUsText writes it for the platform when the view is
    // enabled.
    const Engine::Handle<RateView> store(&MakeRateView(
        content, skin, "rate-store", "rate_close_store",
        {Heading("rate-us-text", {}, &question), Message("rate-store-text", Term("rate_store_text")), Answers({})}));
    const Engine::Handle<RateView> letter(
        &MakeRateView(content, skin, "rate-letter", "rate_close_letter",
                      {Heading("rate-letter-title", Term("rate_letter_title")),
                       Message("rate-letter-text", Term("rate_letter_text")), Answers({})}));
    auto& rateUs = store->GetObject().AddBehaviour<RateUsText>();
    rateUs.rateUsText = question;

    // The answers move between the views, so they are made once the views exist.
    const auto answers = [&skin](const Engine::Handle<RateView>& view, const std::vector<Build::Node>& buttons) {
        // The row is looked up by the name Answers() gives it and used without a test, so the two
        // names must stay the same.
        Build::MakeChildren(*view->GetObject().FindChild("answers"), skin, buttons);
    };
    // Each answer is recorded first and then leads to its view, a yes to the store and a no to the
    // letter. LikeApp() itself does not switch views, so both calls are needed.
    answers(ask, {Answer("rate-yes", "rate_yes",
                         [self, store] {
                             if (!self) return;
                             self->LikeApp(true);
                             self->SwitchView(store);
                         }),
                  Answer("rate-no", "rate_no", [self, letter] {
                      if (!self) return;
                      self->LikeApp(false);
                      self->SwitchView(letter);
                  })});
    // Rate() leaves this view open until the gate is passed; "later" closes the popup at once and
    // records "rate_close_store".
    answers(store, {Answer("rate-store-button", "rate_rate",
                           [self] {
                               if (self) self->Rate();
                           }),
                    Answer("rate-later", "rate_later", [self] {
                        if (self) self->Close();
                    })});
    answers(letter, {Answer("rate-write", "rate_write",
                            [self] {
                                if (self) self->ContactUs();
                            }),
                     Answer("rate-not-now", "rate_later", [self] {
                         if (self) self->Close();
                     })});
    // The question must come first, since Show() opens the popup on the front view. The order of
    // the other two does not matter to it.
    popup.views = {ask, store, letter};

    // The popup's owl perches at the panel's left; on its first showing it flies in from below and lands there.
    const auto owlPlace = [](glm::vec2 offset) { return Build::Pin({0, 0}, {RATE_OWL, RATE_OWL}, offset); };
    // The perch and the waypoint are empty objects that only mark places. They are pinned in the
    // same way and have the same size as the owl, so their positions can be compared with its own.
    Object& perch = Build::MakeObject(&content, "owl-perch", owlPlace(RATE_OWL_PERCH), {.ignoreLayout = true});
    // Straight above the perch, at 130 + 320 = 450, so the last stretch of the flight goes down
    // onto it.
    Object& waypoint = Build::MakeObject(
        &content, "owl-waypoint", owlPlace(RATE_OWL_PERCH + glm::vec2{0, RATE_OWL_RISE}), {.ignoreLayout = true});
    OwlAnimator& owl = MakeOwl(content, skin, owlPlace(RATE_OWL_START), RATE_OWL);
    // MakeOwl() names every owl "owl"; this name tells the popup's one apart.
    owl.GetObject().SetName("rate-owl");
    auto& fly = owl.GetObject().AddBehaviour<OwlFly>();
    fly._endPosition = Engine::Handle<Object>(&perch);
    fly._intermediatePosition = Engine::Handle<Object>(&waypoint);
    fly._speed = RATE_OWL_SPEED;
    popup.owlAnimator = Engine::Handle<OwlAnimator>(&owl);

    // The corner button goes through Close(), so it records the event of whichever view is showing
    // and brings the shelf's owl back.
    MakeCloseButton(content, skin, "rate-close", [self] {
        if (self) self->Close();
    });
    FitLabels(content);
    // Comes after the answers and the close button are made, so that they are under the popup when
    // its buttons are dressed.
    AddTapSounds(object, popup);
    return popup;
}

LanguagePopup& MakeLanguagePopup(Object& canvas, const Skin& skin) {
    Object& object = Build::MakeObject(&canvas, "language-popup", Build::Fill(), {});
    object.SetActive(false);
    auto& popup = object.AddBehaviour<LanguagePopup>();
    const Engine::Handle<LanguagePopup> self(&popup);
    Object& content = PopupFrame(popup, skin, LANGUAGE_SIZE);
    struct Entry {
        const char* code;
        const char* term;
    };
    // The code is what SelectLanguage() receives and what the row's object names end in; the term
    // gives the name shown to the user. Another entry here adds another row.
    constexpr std::array<Entry, 2> ENTRIES{{{"ru", "language_ru"}, {"en", "language_en"}}};
    std::vector<Build::Node> rows;
    for (const Entry& entry : ENTRIES) {
        const std::string code = entry.code;
        // A row is more than a plain panel: it also needs a button and a place in the popup's
        // list, so it is built by a function. That function runs when the "languages" panel is
        // made below, still inside this call, so the captured skin is valid.
        rows.emplace_back(Build::Node([&skin, code, term = std::string(entry.term), self](Object* parent,
                                                                                          const Skin&) -> Object& {
            Object& row = Build::Panel{.name = "language-" + code,
                                       .background = &Skin::inputField,
                                       .arrange = Build::Row{.padding = {50, 50, 20, 20}, .spacing = 50, .fill = false},
                                       .hints = {.preferredWidth = 1000, .preferredHeight = 190, .flexibleHeight = 0},
                                       .children = {Build::Picture{.name = "language-mark-" + code,
                                                                   .custom = LoadSprite("store/language-mark"),
                                                                   .preserveAspect = true,
                                                                   .hints = {.preferredWidth = MARK_SIDE,
                                                                             .preferredHeight = MARK_SIDE,
                                                                             .flexibleWidth = 0}},
                                                    Build::Label{.name = "language-name-" + code,
                                                                 .text = Term(term),
                                                                 .style = &Skin::title,
                                                                 .color = INK,
                                                                 .hints = {.preferredWidth = 700, .flexibleWidth = 1}}}}
                              .Make(parent, skin);
            // The image comes from the panel's background. It is made a raycast target so that the
            // whole row can be pressed, not just its mark or its name.
            auto* ground = row.GetBehaviour<Engine::UI::Image>();
            ground->SetRaycastTarget(true);
            auto& button = row.AddBehaviour<Engine::UI::Button>();
            button.SetTargetGraphic(ground);
            button.OnClick().Add([self, code] {
                if (self) self->SelectLanguage(code);
            });
            if (self) {
                // Ties the code to the row's mark, so the popup can reach the mark of each
                // language. Entries are added as the rows are made.
                self->languages.push_back(
                    {.code = code,
                     .img = Engine::Handle<Engine::UI::Image>(
                         row.FindChild("language-mark-" + code)->GetBehaviour<Engine::UI::Image>())});
            }
            return row;
        }));
    }
    // The rows go between the heading and the note, in the order of ENTRIES.
    std::vector<Build::Node> column{Heading("language-title", Term("language_title"))};
    for (Build::Node& row : rows)
        column.push_back(std::move(row));
    column.emplace_back(Message("language-note", Term("language_note")));
    // The rows are built here, and with them the popup's list of languages is filled.
    Build::Panel{.name = "languages",
                 .place = Build::Fill({120, 120, 120, 110}),
                 .arrange = Build::Column{.spacing = 40, .fill = false},
                 .children = std::move(column)}
        .Make(&content, skin);
    // Closes the popup without selecting a language.
    MakeCloseButton(content, skin, "language-close", [self] {
        if (self) self->Hide();
    });
    // Waits until the rows, the heading and the note exist, since it works on the labels inside
    // the content.
    FitLabels(content);
    AddTapSounds(object, popup);
    return popup;
}

} // namespace BookStore::Scenes
