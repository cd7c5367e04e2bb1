/*
 * Builds the settings' account panel as a tree of objects: four cards under one panel, each
 * carrying a RegistrationView, with a single Registration behaviour on the panel above them.
 * MakeAccountPanel drives the work. MakeForm and MakeSignedIn both start from MakeCard, then add
 * fields or detail rows and buttons, writing handles to the made inputs and texts straight into
 * the view. The panel stays inactive until its views are collected, because the behaviours bind
 * their buttons and inputs from those handles when they wake. Texts are passed around as
 * localisation terms and translated where the label is made.
 */
#include "store/app/account/AccountScreens.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "store/app/account/Registration.h"
#include "store/app/account/RegistrationViewButton.h"
#include "store/app/orv/AlertError.h"
#include "store/app/scenes/ScreenText.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BookStore::Scenes {
namespace {

namespace Build = Engine::UI::Build;
using Engine::Object;
using Engine::UI::Skin;
using ActionType = RegistrationView::ActionType;
using Status = RegistrationView::Status;

// Splits a 0xRRGGBB number into channels from 0 to 1, with alpha fixed at 1. For 0x3B2414 the
// bytes are 59, 36 and 20, which give about 0.231, 0.141 and 0.078.
constexpr Engine::Color RGB(unsigned hex) {
    return {static_cast<float>((hex >> 16U) & 0xFFU) / 255.0F, static_cast<float>((hex >> 8U) & 0xFFU) / 255.0F,
            static_cast<float>(hex & 0xFFU) / 255.0F, 1};
}

// The palette (assets/ui/palette.txt).
constexpr Engine::Color INK = RGB(0x3B2414);
constexpr Engine::Color WOOD_DEEP = RGB(0x5C3417);
constexpr Engine::Color LEAF_DARK = RGB(0x237A6D);
constexpr Engine::Color CORAL_DARK = RGB(0xC24A30);

// Canvas units of the 2048-unit-high store. Two fields side by side and the buttons under them keep a form short
// enough for the settings' other buttons to show below it.
constexpr float FORM_WIDTH = 2000;
// Has to hold the rows of a form made by MakeForm: 110 + 100 + 150 + 180 is 540, and three gaps of
// 20 make it 600, which leaves 100 for the card's padding. Raise it together with any of those
// heights.
constexpr float FORM_HEIGHT = 700;
constexpr float SIGNED_IN_HEIGHT = 600;
constexpr float TITLE_HEIGHT = 110;
constexpr float MESSAGE_HEIGHT = 100;
constexpr float FIELD_HEIGHT = 150;
constexpr float BUTTON_HEIGHT = 180;
constexpr float SEND_WIDTH = 700;
// The sign-in form sets the limit, with its send button and two links in one row: 700 + 540 + 540
// and two gaps of 30 come to 1840, which with 80 of padding on both sides is exactly FORM_WIDTH. A
// wider link or a third one would not fit.
constexpr float LINK_WIDTH = 540;
constexpr int TITLE_SIZE = 62;
constexpr int MESSAGE_SIZE = 44;
constexpr int LINK_SIZE = 42;
constexpr int DETAIL_SIZE = 56;
constexpr glm::vec4 CARD_BORDER{64, 64, 64, 64};

// Each card calls this and gets a sprite of its own, created over the texture that this asset key
// names.
std::shared_ptr<Engine::UI::Sprite> Card() {
    auto texture = Engine::Runtime::Current().Assets().Load<Engine::Texture>("store/account-card");
    return Engine::UI::Sprite::Create(texture, {.border = CARD_BORDER});
}

// What one form is made of; the builders below fill it in.
struct Form {
    Status type;
    // Names the card's object and, in MakeForm, prefixes its fields: "sign-up" gives
    // "sign-up-email" and "sign-up-password".
    std::string name;
    // Title and hint are localisation terms, not display text; MakeCard translates both.
    std::string title;
    std::string hint;
    float height = FORM_HEIGHT;
};

// The message line under the title: the form's hint, or in its place the error of the last try.
Object& MakeMessage(Object& parent, const Skin& skin, const std::string& hint, RegistrationView& view) {
    Object& strip = Build::MakeObject(&parent, "message", Build::Fill(), {.preferredHeight = MESSAGE_HEIGHT});
    Object& hintText = Build::Label{.name = "hint",
                                    .text = hint,
                                    .color = WOOD_DEEP,
                                    .size = MESSAGE_SIZE,
                                    .alignment = Engine::TextAnchor::MiddleCenter}
                           .Make(&strip, skin);
    // Filled through `.out` while the label is made, so it can be used only after the Make call
    // below.
    Engine::Handle<Engine::UI::Text> errorText;
    Object& error = Build::Label{.name = "error",
                                 .color = CORAL_DARK,
                                 .size = MESSAGE_SIZE,
                                 .alignment = Engine::TextAnchor::MiddleCenter,
                                 .out = &errorText}
                        .Make(&strip, skin);
    // Translations differ in length, so both texts may shrink from 44 down to 22 to stay inside
    // the strip, whose height is fixed.
    for (Engine::UI::Text* text : {hintText.GetBehaviour<Engine::UI::Text>(), errorText.Get()}) {
        text->SetResizeTextForBestFit(true);
        text->SetResizeTextMaxSize(MESSAGE_SIZE);
        text->SetResizeTextMinSize(MESSAGE_SIZE / 2);
    }
    // The banner gets the two texts as opposite groups, the hint to hide and the error to show, so
    // that they can share the one strip. RegistrationView::ShowError reaches it through
    // `view.alertError`, set below; without that handle the form would drop its errors silently.
    auto& banner = strip.AddBehaviour<Orv::AlertError>();
    banner.errorText = errorText;
    banner.hideInError = {Engine::Handle<Engine::UI::CanvasGroup>(&hintText.AddBehaviour<Engine::UI::CanvasGroup>())};
    banner.showInErrors = {Engine::Handle<Engine::UI::CanvasGroup>(&error.AddBehaviour<Engine::UI::CanvasGroup>())};
    error.SetActive(false);
    view.alertError = Engine::Handle<Orv::AlertError>(&banner);
    return strip;
}

// Only describes the field. `out` is written when the node is made, so it must point at something
// that lives until then; the callers pass members of the view.
Build::Node Field(std::string name, std::string_view placeholder, bool password,
                  Engine::Handle<Engine::UI::InputField>* out) {
    return Build::Field{.name = std::move(name),
                        .placeholder = Term(placeholder),
                        .password = password,
                        .hints = {.preferredHeight = FIELD_HEIGHT, .flexibleWidth = 1},
                        .out = out};
}

// A button that asks the form for an action: the honey one sends, the others read as links.
Object& MakeActionButton(Object& parent, const Skin& skin, RegistrationView& view, const std::string& name,
                         std::string_view label, ActionType type, bool primary) {
    // Both branches set this before it is dereferenced below.
    Object* made = nullptr;
    if (primary) {
        made =
            &Build::Button{
                .name = name,
                .label = Term(label),
                .hints = {.preferredWidth = SEND_WIDTH, .preferredHeight = BUTTON_HEIGHT, .flexibleWidth = 0}}
                 .Make(&parent, skin);
    } else {
        Engine::Handle<Engine::UI::Text> text;
        made =
            &Build::Label{.name = name,
                          .text = Term(label),
                          .style = &Skin::button,
                          .color = LEAF_DARK,
                          .size = LINK_SIZE,
                          .alignment = Engine::TextAnchor::MiddleCenter,
                          .hints = {.preferredWidth = LINK_WIDTH, .preferredHeight = BUTTON_HEIGHT, .flexibleWidth = 0},
                          .out = &text}
                 .Make(&parent, skin);
        // A link is a bare text, so it has to take pointer hits itself for the button added to it
        // to be clickable.
        text->SetRaycastTarget(true);
        auto& button = made->AddBehaviour<Engine::UI::Button>();
        button.SetTargetGraphic(text.Get());
    }
    // The button knows only its action type. Listing it in `view.buttons` is what connects it:
    // RegistrationView::Awake walks that list and binds each entry to ButtonClick, so a button
    // added after that would do nothing.
    auto& asks = made->AddBehaviour<RegistrationViewButton>();
    asks.type = type;
    view.buttons.emplace_back(&asks);
    return *made;
}

struct Action {
    std::string name;
    // A view, not a copy: the text behind it must outlive the Action. The callers here pass string
    // literals.
    std::string_view label;
    ActionType type;
};

// A form's card with its title and message line; what it holds below them is added by the caller.
RegistrationView& MakeCard(Object& panel, const Skin& skin, const Form& form) {
    Object& object = Build::Panel{.name = form.name,
                                  .place = Build::Pin({0.5F, 1}, {FORM_WIDTH, form.height}),
                                  .arrange = Build::Column{.padding = {80, 80, 50, 40}, .spacing = 20}}
                         .Make(&panel, skin);
    // The view is added before the message line and the fields, since those store their handles in
    // it.
    auto& view = object.AddBehaviour<RegistrationView>();
    view.viewType = form.type;
    // The background ignores the layout so that it takes no row of the column, and it sits first
    // among the siblings so that the title and the rest are drawn over it.
    Build::Picture{.name = "card", .custom = Card(), .hints = {.ignoreLayout = true}}
        .Make(&object, skin)
        .SetSiblingIndex(0);
    Build::Label{.name = "title",
                 .text = Term(form.title),
                 .style = &Skin::title,
                 .size = TITLE_SIZE,
                 .hints = {.preferredHeight = TITLE_HEIGHT}}
        .Make(&object, skin);
    MakeMessage(object, skin, Term(form.hint), view);
    return view;
}

// A form with both fields or the e-mail alone, its send button and its links beside it.
RegistrationView& MakeForm(Object& panel, const Skin& skin, const Form& form, bool withPassword, const Action& send,
                           const std::vector<Action>& links) {
    RegistrationView& view = MakeCard(panel, skin, form);
    Object& object = view.GetObject();
    // The e-mail field is always present. Without a password field `view.inputPassword` stays
    // empty, which Registration allows for when it reads inputs or carries them between forms.
    std::vector<Build::Node> fields{Field(form.name + "-email", "account_email", false, &view.inputEmail)};
    if (withPassword) fields.push_back(Field(form.name + "-password", "account_password", true, &view.inputPassword));
    Build::Panel{.name = "fields",
                 .arrange = Build::Row{.spacing = 40, .expand = true},
                 .hints = {.preferredHeight = FIELD_HEIGHT},
                 .children = std::move(fields)}
        .Make(&object, skin);
    Object& buttons = Build::Panel{.name = "buttons",
                                   .arrange = Build::Row{.spacing = 30, .fill = false},
                                   .hints = {.preferredHeight = BUTTON_HEIGHT}}
                          .Make(&object, skin);
    // The send button is made first and so leads the row; the links follow in the order given.
    MakeActionButton(buttons, skin, view, send.name, send.label, send.type, true);
    for (const Action& link : links)
        MakeActionButton(buttons, skin, view, link.name, link.label, link.type, false);
    return view;
}

// The signed-in form: the account's e-mail and id, and the way out of it.
RegistrationView& MakeSignedIn(Object& panel, const Skin& skin, Registration& registration) {
    const Form form{Status::Registered, "account-signed-in", "account_signed_in_title", "account_signed_in_hint",
                    SIGNED_IN_HEIGHT};
    RegistrationView& view = MakeCard(panel, skin, form);
    Object& object = view.GetObject();
    // Describes one row, a caption beside a value that starts without text and is filled later
    // through `out`. The members of a braced list are evaluated in order, so `name` may be moved
    // from in the second label only because the row and the caption have already used it.
    const auto detail = [](std::string name, std::string_view caption, Engine::Handle<Engine::UI::Text>* out) {
        return Build::Panel{.name = name + "-row",
                            .arrange = Build::Row{.spacing = 30},
                            .hints = {.preferredHeight = 90},
                            .children = {Build::Label{.name = name + "-caption",
                                                      .text = Term(caption),
                                                      .color = WOOD_DEEP,
                                                      .size = DETAIL_SIZE,
                                                      .alignment = Engine::TextAnchor::MiddleRight,
                                                      .hints = {.preferredWidth = 600, .flexibleWidth = 0}},
                                         Build::Label{.name = std::move(name),
                                                      .color = INK,
                                                      .size = DETAIL_SIZE,
                                                      .alignment = Engine::TextAnchor::MiddleLeft,
                                                      .hints = {.flexibleWidth = 1},
                                                      .out = out}}};
    };
    // RegistrationView::OnEnable fills the id, while Registration::SetCurentStatus fills the
    // e-mail.
    detail("account-email", "account_email", &view.textEmail).Make(&object, skin);
    detail("account-id", "account_id", &view.textID).Make(&object, skin);
    // Sign-out is no ActionType, so this button skips ViewAction and calls the panel directly. The
    // click handler keeps handles and checks both, so it does nothing once the panel or the form
    // is gone.
    const Engine::Handle<Registration> owner(&registration);
    const Engine::Handle<RegistrationView> self(&view);
    Build::Panel{.name = "buttons",
                 .arrange = Build::Row{.fill = false},
                 .hints = {.preferredHeight = BUTTON_HEIGHT},
                 .children = {Build::Button{
                     .name = "account-sign-out",
                     .label = Term("account_sign_out"),
                     .hints = {.preferredWidth = SEND_WIDTH, .preferredHeight = BUTTON_HEIGHT, .flexibleWidth = 0},
                     .onClick =
                         [owner, self] {
                             if (owner && self) owner->SignOut(*self);
                         }}}}
        .Make(&object, skin);
    return view;
}

} // namespace

// The order matters here: make the panel inactive, add Registration, build the forms, fill
// `views`, then activate.
Registration& MakeAccountPanel(Object& parent, const Skin& skin) {
    // The starting minimum height is that of the sign-up form. Registration changes it only when
    // the status changes, and sign-up is already its initial status, so nothing would correct a
    // different value here.
    Object& panel = Build::MakeObject(&parent, "account-panel", Build::Fill(),
                                      {.minHeight = FORM_HEIGHT, .preferredWidth = FORM_WIDTH, .flexibleWidth = 0});
    panel.SetActive(false);
    // Added before the forms because MakeSignedIn needs it for its sign-out handler.
    auto& registration = panel.AddBehaviour<Registration>();
    const std::vector<RegistrationView*> views{
        &MakeForm(panel, skin, {Status::Registration, "sign-up", "account_sign_up_title", "account_sign_up_hint"}, true,
                  {"sign-up-send", "account_sign_up", ActionType::Registration},
                  {{"sign-up-to-sign-in", "account_have_account", ActionType::ShowLogin}}),
        &MakeForm(panel, skin, {Status::Login, "sign-in", "account_sign_in_title", "account_sign_in_hint"}, true,
                  {"sign-in-send", "account_sign_in", ActionType::Login},
                  {{"sign-in-to-recovery", "account_forgot_password", ActionType::ShowLoginForgotPassword},
                   {"sign-in-to-sign-up", "account_new_account", ActionType::ShowRegistration}}),
        &MakeForm(panel, skin, {Status::ForgotPassword, "recovery", "account_recovery_title", "account_recovery_hint"},
                  false, {"recovery-send", "account_recovery_send", ActionType::ForgotPassword},
                  {{"recovery-to-sign-in", "account_back_to_sign_in", ActionType::ShowLogin}}),
        &MakeSignedIn(panel, skin, registration),
    };
    // The scene shows sign-up; the panel switches from there.
    for (RegistrationView* view : views) {
        registration.views.emplace_back(view);
        // Exactly one form starts active, and it must match the initial `curentStatus` of
        // Registration: SetCurentStatus returns early for an unchanged status and would not repair
        // a mismatch.
        view->GetObject().SetActive(view->viewType == Status::Registration);
    }
    // Registration::Awake binds the forms it finds in `views` and switches to the signed-in form
    // if there is a user, so the list has to be complete by now.
    panel.SetActive(true);
    return registration;
}

// Registration sits on the panel object itself, so its GetObject is the panel, which is what the
// enclosing description needs as its child.
Build::Node AccountPanel() {
    return Build::Node(
        [](Object* parent, const Skin& skin) -> Object& { return MakeAccountPanel(*parent, skin).GetObject(); });
}

} // namespace BookStore::Scenes
