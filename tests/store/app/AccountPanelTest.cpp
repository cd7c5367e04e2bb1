/*
 * Drives the shop's account panel against a test store: sign-up, sign-in, password recovery,
 * sign-out, their error banners and the look of the forms. Most tests serve a shelf, open the
 * settings through the parent gate and then work the panel, either by taps and typed text or by
 * calling its methods directly. Results are read from three places: the form the panel shows, the
 * stored user preferences, and the list of calls the store received. Requests and banners take
 * time, so a test waits for them before it looks. The last test builds a separate form by hand and
 * checks that it is emptied each time it shows.
 */
#include "ShelfFixture.h"
#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/build/Build.h"
#include "engine/ui/build/Skin.h"
#include "store/app/account/AuthenticationView.h"
#include "store/app/account/Registration.h"
#include "store/app/menus/SettingsView.h"
#include "store/app/orv/AlertError.h"
#include "store/app/orv/WindowBase.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace Testing {
namespace {

using BookStore::Registration;
using BookStore::RegistrationView;
using BookStore::UserPreferences;
using Status = Registration::Status;

constexpr const char* EMAIL = "mama@example.org";
// Eight characters, within the limits for a new password. It is unlikely to occur by chance in a
// label or a log line, which matters because the first test searches both for it.
constexpr const char* PASSWORD = "Zq7#rain";

// Expected texts are looked up by term in the current language, so the checks compare what a
// reader would see without repeating the wording.
std::string Term(const char* term) {
    return Engine::Localization::Current().GetTranslation(term);
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

class AccountPanelTest : public ShelfFixture {
protected:
    // The settings opened as a parent opens them, through the gate.
    void OpenSettings() {
        // The order matters: the settings button exists once the shelf is up, and the panel opens
        // after the gate has been passed. A failed ASSERT in here ends this helper but not the
        // calling test, and panel then keeps its former value.
        StartAndWaitForShelf();
        Tap("settings");
        ASSERT_TRUE(RunUntil([] { return Has(BookStore::Orv::WindowBase::OpenWindows(), "parent-gate"); }, 2));
        PassGate();
        ASSERT_TRUE(RunUntil([] { return Active("account-panel") && InputOn(); }, 3));
        // The panel takes taps once it has slid in.
        Seconds(BookStore::SettingsView::MOVE_TIME);
        // Looked up at each opening, since the pointer belongs to the running app. A test that
        // stops the app and starts it again has to come through here again.
        panel = Engine::Object::Find("account-panel")->GetBehaviour<Registration>();
    }

    // Throws when no form has the status, so a caller can use the reference without a check.
    RegistrationView& View(Status status) {
        for (const auto& view : panel->views)
            if (view->viewType == status) return *view;
        throw std::logic_error("no such form");
    }

    // Taps into the field and types, as a finger and a keyboard do.
    void TypeInto(const std::string& field, const std::string& text) {
        // The text is injected at the platform and goes to the field that has the focus, so the
        // tap has to come first. A missing focus is recorded as a failure, but the typing goes on.
        Tap(field);
        EXPECT_TRUE(Engine::Object::Find(field)->GetBehaviour<Engine::UI::InputField>()->IsFocused()) << field;
        Platform().Inject(Engine::TextEvent{text});
        Frames(2);
    }

    // The text on the shown form's banner once it has faded in; empty while none shows.
    [[nodiscard]] std::string ShownError(Status status) {
        // Waits out the fade on each call, whether or not a banner is coming, so calling it also
        // moves time on. The banner counts as shown when its text is active along with its
        // parents.
        Seconds(BookStore::Orv::AlertError::SHOW_TIME);
        const auto& banner = View(status).alertError;
        return banner->errorText->GetObject().ActiveInHierarchy() ? banner->errorText->GetText() : std::string();
    }

    // Waits for the spinner to go after a request.
    bool Settled() {
        // Both conditions are needed: the spinner must have gone and the screen must take input
        // again, or the next tap could be lost.
        return RunUntil([] { return InputOn() && !Active("loading"); }, 10);
    }

    // Searches the whole list of received calls. Once a method has been called this stays true, so
    // a check that something was not asked has to come before the step that asks it.
    [[nodiscard]] bool Called(const std::string& method) const {
        const auto calls = store.Calls();
        return std::ranges::any_of(calls, [&method](const auto& call) { return call.method == method; });
    }

    // Null until OpenSettings has run.
    Registration* panel = nullptr;
};

// Sign-up by taps and typing leads to the signed-in form with the account's e-mail and id; sign-out offers sign-up
// again; the sign-in form, reached by its link, takes what was typed along, refuses a wrong password on its banner,
// clears the banner on typing, and signs in with the right one.
TEST_F(AccountPanelTest, SignUpSignOutAndSignInByTaps) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    OpenSettings();
    // With nobody signed in, the panel opens on sign-up.
    EXPECT_EQ(panel->CurentStatus(), Status::Registration);
    SaveShot("account-sign-up");
    TypeInto("sign-up-email", EMAIL);
    TypeInto("sign-up-password", PASSWORD);
    // A password draws one dot per character, never itself.
    const auto* shown = Engine::Object::Find("sign-up-password")->FindChild("text-area")->FindChild("text");
    // The drawn text is a child of the field, separate from the value that the field holds and
    // sends.
    EXPECT_EQ(shown->GetBehaviour<Engine::UI::Text>()->GetText().find(PASSWORD), std::string::npos);
    Tap("sign-up-send");
    ASSERT_TRUE(Settled());
    // The message on the right is evaluated when the check fails, so the banner's waiting time is
    // not spent on a successful run.
    ASSERT_EQ(panel->CurentStatus(), Status::Registered) << ShownError(Status::Registration);
    EXPECT_TRUE(UserPreferences::Instance()->isSignedIn());
    EXPECT_EQ(View(Status::Registered).textEmail->GetText(), EMAIL);
    EXPECT_EQ(View(Status::Registered).textID->GetText(), UserPreferences::Instance()->UserID());
    // The flag that blocks a second sign-up has to be down again after success.
    EXPECT_FALSE(panel->_isSigningUp);
    SaveShot("account-signed-in");

    Tap("account-sign-out");
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(UserPreferences::Instance()->isSignedIn());
    ASSERT_EQ(panel->CurentStatus(), Status::Registration);

    Tap("sign-up-to-sign-in");
    ASSERT_EQ(panel->CurentStatus(), Status::Login);
    // The address typed on the sign-up form has moved over to this one.
    EXPECT_EQ(View(Status::Login).inputEmail->GetText(), EMAIL);
    // Emptied first, so that the text typed next is the whole password.
    View(Status::Login).inputPassword->SetText("");
    TypeInto("sign-in-password", "nope");
    Tap("sign-in-send");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ShownError(Status::Login), Term("error_wrong_password"));
    EXPECT_EQ(panel->CurentStatus(), Status::Login);
    SaveShot("account-wrong-password");
    // One character is enough to dismiss the banner. The wait covers its fading out, after which
    // ShownError reads an empty string.
    TypeInto("sign-in-password", "x");
    Seconds(BookStore::Orv::AlertError::HIDE_TIME);
    EXPECT_EQ(ShownError(Status::Login), "");

    // Replaces what the failed attempt left in the field.
    View(Status::Login).inputPassword->SetText(PASSWORD);
    Tap("sign-in-send");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(panel->CurentStatus(), Status::Registered);
    EXPECT_TRUE(UserPreferences::Instance()->isSignedIn());
    // Searched last, when the password has passed through both a sign-up and a sign-in.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(PASSWORD), std::string::npos) << line.text;
}

// Recovery: the e-mail follows from sign-in, the mail is asked for, and the alert's OK leads to sign-in.
TEST_F(AccountPanelTest, RecoveryEndsOnSignIn) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    // The store has to know the address before it can be asked to recover its password.
    store.AddAccount(EMAIL, PASSWORD);
    OpenSettings();
    Tap("sign-up-to-sign-in");
    TypeInto("sign-in-email", EMAIL);
    Tap("sign-in-to-recovery");
    ASSERT_EQ(panel->CurentStatus(), Status::ForgotPassword);
    EXPECT_EQ(View(Status::ForgotPassword).inputEmail->GetText(), EMAIL);
    Tap("recovery-send");
    // Waits for the alert as well as for input, since input alone could be on before the alert has
    // opened.
    ASSERT_TRUE(
        RunUntil([] { return InputOn() && Has(BookStore::Orv::WindowBase::OpenWindows(), "alert-message"); }, 10));
    EXPECT_TRUE(Called("user/forgot_password"));
    SaveShot("account-recovery-sent");
    Tap("alert-ok");
    // The alert has to be gone from the list of open windows before the form below it is checked.
    ASSERT_TRUE(RunUntil([] { return InputOn() && BookStore::Orv::WindowBase::OpenWindows().empty(); }, 3));
    EXPECT_EQ(panel->CurentStatus(), Status::Login);
}

// The checks of each form, in their order, each stopping before the server is asked.
TEST_F(AccountPanelTest, InputChecksComeBeforeAnyRequest) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    OpenSettings();
    Register();
    // One character more than the 32 that still pass further down.
    const std::string longEmail = std::string(24, 'a') + "@mail.org"; // 33 characters
    // The recovery form has no password field; its rows leave the password empty.
    struct Case {
        Status form;
        std::string email, password;
        const char* term;
    };
    // A row has one thing wrong with it or shows which check comes first. The password "12345" is
    // one short of the least length of 6, and 33 letters are one over the greatest of 32. Sign-in
    // does not check the length, so "abc" gets as far as the check of the address.
    const std::vector<Case> cases{
        {Status::Registration, "", PASSWORD, "error_empty_email_and_password"},
        {Status::Registration, EMAIL, "", "error_empty_email_and_password"},
        {Status::Registration, "mama@", PASSWORD, "error_notvalid_email"},
        {Status::Registration, longEmail, PASSWORD, "error_new_email_should_be_at_most"},
        {Status::Registration, EMAIL, "12345", "error_new_password_should_be_at_least"},
        {Status::Registration, EMAIL, std::string(33, 'p'), "error_new_password_should_be_at_most"},
        {Status::Login, "", "abc", "error_empty_email_and_password"},
        {Status::Login, "mama", "abc", "error_notvalid_email"},
        {Status::ForgotPassword, "", "", "error_empty_password_or_password"},
        {Status::ForgotPassword, "mama@", "", "error_notvalid_email"},
    };
    // The form is shown before its fields are filled. The wait lets the banner of the row before
    // fade out, so that the error read at the end belongs to this row. The cast works because the
    // forms and their actions share the same numbers.
    for (const Case& check : cases) {
        RegistrationView& view = View(check.form);
        panel->SetCurentStatus(check.form);
        view.inputEmail->SetText(check.email);
        if (view.inputPassword) view.inputPassword->SetText(check.password);
        Seconds(BookStore::Orv::AlertError::HIDE_TIME);
        panel->ViewAction(static_cast<Registration::ActionType>(check.form), view);
        EXPECT_EQ(ShownError(check.form), Term(check.term)) << check.email << " / " << check.password;
    }
    // Checked before the valid requests below, which add to the same list of calls.
    EXPECT_FALSE(Called("user/register"));
    EXPECT_FALSE(Called("user/sign_in"));
    EXPECT_FALSE(Called("user/forgot_password"));

    // Exactly at the limits passes: 6 and 32 characters, a 32-character e-mail, and 17 letters that take 34 bytes;
    // sign-in takes a short password.
    panel->SetCurentStatus(Status::Login);
    View(Status::Login).inputEmail->SetText(EMAIL);
    View(Status::Login).inputPassword->SetText("abc");
    // The short password reaches the server, and the refusal comes from there: no account with
    // this address has been made.
    panel->ViewAction(Registration::ActionType::Login, View(Status::Login));
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Called("user/sign_in"));
    EXPECT_EQ(ShownError(Status::Login), Term("error_user_not_found"));
    std::string letters;
    for (int i = 0; i < 17; ++i)
        letters += "ж";
    const std::vector<std::string> passwords{std::string(6, 'p'), std::string(32, 'p'), letters};
    for (std::size_t i = 0; i < passwords.size(); ++i) {
        panel->SetCurentStatus(Status::Registration);
        RegistrationView& view = View(Status::Registration);
        // 22 letters, one digit and the nine characters of "@mail.org" make 32, the most that is
        // allowed. The digit gives each round an address of its own, so none meets an account that
        // exists already.
        view.inputEmail->SetText(std::string(22, 'b') + std::to_string(i) + "@mail.org");
        view.inputPassword->SetText(passwords[i]);
        panel->ViewAction(Registration::ActionType::Registration, view);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(panel->CurentStatus(), Status::Registered) << passwords[i];
        // Signing out makes room for the next round's sign-up.
        panel->SignOut(View(Status::Registered));
        ASSERT_TRUE(Settled());
    }
}

// A second tap while a sign-up runs sends nothing more; a refusal that names no field, or only a code, still shows
// an error.
TEST_F(AccountPanelTest, OneSignUpAtATimeAndRefusalsWithoutDetailsShowAnError) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    OpenSettings();
    Register();
    // Prepares a refusal by code for the next call of this method, with no field named in it.
    store.RefuseNext("user/register", -32603);
    RegistrationView& view = View(Status::Registration);
    view.inputEmail->SetText(EMAIL);
    view.inputPassword->SetText(PASSWORD);
    // Called directly and not by a tap, so no frame passes between the two calls and the second
    // surely finds the first still running.
    panel->SignUp(view);
    EXPECT_TRUE(panel->_isSigningUp);
    panel->SignUp(view);
    ASSERT_TRUE(Settled());
    const auto calls = store.Calls();
    // Counted on the store's side, which shows that the second call sent nothing.
    EXPECT_EQ(std::ranges::count_if(calls, [](const auto& call) { return call.method == "user/register"; }), 1);
    // The flag has to drop after a refusal too, or no further sign-up could be sent.
    EXPECT_FALSE(panel->_isSigningUp);
    EXPECT_EQ(ShownError(Status::Registration), Term("error_error_text"));
    EXPECT_EQ(panel->CurentStatus(), Status::Registration);

    // A sign-in refused with a bare code other than the need for authorisation shows an error, not the number.
    store.RefuseNext("user/sign_in", -32603);
    panel->SetCurentStatus(Status::Login);
    View(Status::Login).inputEmail->SetText(EMAIL);
    View(Status::Login).inputPassword->SetText(PASSWORD);
    panel->SignIn(View(Status::Login));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ShownError(Status::Login), Term("error_error_text"));
    // The error stays on the form's banner. No alert opens, unlike for an account key that the
    // server does not know.
    EXPECT_TRUE(BookStore::Orv::WindowBase::OpenWindows().empty());
}

// Offline, every request shows the connection error and neither registers the device nor asks the server.
TEST_F(AccountPanelTest, OfflineEveryRequestShowsTheConnectionError) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    OpenSettings();
    // Starting the shelf makes calls of its own, so the count is taken after that and compared at
    // the end.
    const auto before = store.Calls().size();
    Platform().SetReachable(false);
    for (const Status form : {Status::Registration, Status::Login, Status::ForgotPassword}) {
        panel->SetCurentStatus(form);
        RegistrationView& view = View(form);
        view.inputEmail->SetText(EMAIL);
        // The recovery form has no password field.
        if (view.inputPassword) view.inputPassword->SetText(PASSWORD);
        // Lets the form's banner settle before the next error is raised.
        Seconds(BookStore::Orv::AlertError::HIDE_TIME);
        panel->ViewAction(static_cast<Registration::ActionType>(form), view);
        EXPECT_EQ(ShownError(form), Term("error_login_connection")) << static_cast<int>(form);
    }
    EXPECT_EQ(store.Calls().size(), before);
}

// A device that has never registered registers first, then signs up; an account key the server does not know
// asks for authorisation in an alert, whose OK leads to sign-up.
TEST_F(AccountPanelTest, RegistersFirstAndAnUnknownKeyAsksForAuthorisation) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    OpenSettings();
    // An empty user id marks a device that has not registered yet, which is the case this test
    // needs.
    ASSERT_TRUE(UserPreferences::Instance()->UserID().empty());
    RegistrationView& signUp = View(Status::Registration);
    signUp.inputEmail->SetText(EMAIL);
    signUp.inputPassword->SetText(PASSWORD);
    panel->SignUp(signUp);
    ASSERT_TRUE(RunUntil([this] { return panel->CurentStatus() == Status::Registered && InputOn(); }, 10));
    EXPECT_TRUE(Called("user/mobile_register"));

    // Stands in for a key the server has never given out. The signed-in mark is taken back as
    // well, so the panel is in the state of someone about to sign in.
    UserPreferences::Instance()->SetUserKey("a-key-nobody-gave-out");
    UserPreferences::Instance()->SetIsSignedIn(false);
    panel->SetCurentStatus(Status::Login);
    RegistrationView& signIn = View(Status::Login);
    signIn.inputEmail->SetText(EMAIL);
    signIn.inputPassword->SetText(PASSWORD);
    panel->SignIn(signIn);
    // The need for authorisation arrives as a window over the panel and not on the banner, so the
    // test waits for that window by name.
    ASSERT_TRUE(
        RunUntil([] { return InputOn() && Has(BookStore::Orv::WindowBase::OpenWindows(), "connection-error"); }, 10));
    Tap("alert-ok");
    ASSERT_TRUE(RunUntil([] { return InputOn() && BookStore::Orv::WindowBase::OpenWindows().empty(); }, 3));
    // The sign-in form was showing, and OK has changed it to sign-up.
    EXPECT_EQ(panel->CurentStatus(), Status::Registration);
}

// A device whose registration fails shows the connection error and asks for no account.
TEST_F(AccountPanelTest, AFailedRegistrationAsksForNoAccount) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    OpenSettings();
    // Registering the device is the first of the two requests a sign-up makes here, so refusing it
    // tests that the second is held back.
    store.RefuseNext("user/mobile_register", -32603);
    RegistrationView& view = View(Status::Registration);
    view.inputEmail->SetText(EMAIL);
    view.inputPassword->SetText(PASSWORD);
    panel->SignUp(view);
    ASSERT_TRUE(Settled());
    // The store lists refused calls too, which is how this can be told from never having asked.
    EXPECT_TRUE(Called("user/mobile_register"));
    EXPECT_FALSE(Called("user/register"));
    EXPECT_EQ(ShownError(Status::Registration), Term("error_login_connection"));
    EXPECT_EQ(panel->CurentStatus(), Status::Registration);
}

// Compares channel by channel and leaves alpha out. With a tolerance of 10, a red of 255 matches
// 245 but not 244.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Each form at the narrowest and the widest screens: whole on the screen, on its light card, with its honey button.
TEST_F(AccountPanelTest, EachFormShowsWholeOnItsCardAtEveryShape) {
    // The card's ground and the button's face, as they should appear in a capture.
    constexpr Engine::Color32 CREAM_LIGHT{0xFF, 0xFC, 0xF5, 255};
    constexpr Engine::Color32 HONEY{0xFF, 0xD3, 0x6B, 255};
    struct Shape {
        const char* name;
        glm::ivec2 screen;
    };
    // `name` finds the card and also names the saved picture; `field` and `button` mark where
    // pixels are sampled.
    struct Look {
        Status form;
        const char* name;
        const char* field;
        const char* button;
    };
    const std::vector<Look> looks{{Status::Registration, "sign-up", "sign-up-email", "sign-up-send"},
                                  {Status::Login, "sign-in", "sign-in-email", "sign-in-send"},
                                  {Status::ForgotPassword, "recovery", "recovery-email", "recovery-send"},
                                  {Status::Registered, "account-signed-in", "account-email-row", "account-sign-out"}};
    Serve({{.key = "cloud", .title = "Облачко"}});
    // 683 x 512 is close to 4:3 and 1138 x 512 close to 20:9.
    for (const Shape& shape : {Shape{"4x3", {683, 512}}, Shape{"20x9", {1138, 512}}}) {
        // Has to be set before OpenSettings, which starts the app at this size.
        screenSize = shape.screen;
        OpenSettings();
        for (const Look& look : looks) {
            panel->SetCurentStatus(look.form);
            const Engine::Image shot = Shot();
            SaveShot(std::string("account-") + look.name + "-" + shape.name);
            // Corner 0 is the lower left and corner 2 the upper right, so these two bound the
            // whole card.
            const auto card = Engine::UI::RectTransform::Of(*Engine::Object::Find(look.name)).WorldCorners();
            EXPECT_GE(card[0].x, 0) << look.name << " " << shape.name;
            EXPECT_GE(card[0].y, 0) << look.name << " " << shape.name;
            EXPECT_LE(card[2].x, static_cast<float>(shape.screen.x)) << look.name << " " << shape.name;
            EXPECT_LE(card[2].y, static_cast<float>(shape.screen.y)) << look.name << " " << shape.name;
            // Between the card's rim and the first field: the card's ground.
            const auto field = Engine::UI::RectTransform::Of(*Engine::Object::Find(look.field)).WorldCorners();
            // Halfway between the left edges of card and field, moved 4 pixels to the right, at
            // the middle of the field's height. With the card at 100 and the field at 140 that is
            // x = 124.
            const glm::vec2 ground{(card[0].x + field[0].x) / 2 + 4, (field[0].y + field[2].y) / 2};
            EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(ground.x), static_cast<int>(ground.y)), CREAM_LIGHT, 10))
                << look.name << " " << shape.name;
            const auto button = Engine::UI::RectTransform::Of(*Engine::Object::Find(look.button)).WorldCorners();
            // Near the left end of the button, 6% of its width in: 12 pixels on a button 200 wide.
            const glm::vec2 face{button[0].x + ((button[2].x - button[0].x) * 0.06F), (button[0].y + button[2].y) / 2};
            EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(face.x), static_cast<int>(face.y)), HONEY, 16))
                << look.name << " " << shape.name;
        }
        // Ends the app, so the next shape starts it afresh at its own size.
        Stop();
    }
}

// The further form starts empty with the mail chosen each time it shows.
TEST_F(AccountPanelTest, AuthenticationFormStartsEmpty) {
    Serve({});
    Start();
    namespace Build = Engine::UI::Build;
    const auto skin = Engine::UI::Skin::Load(Runtime().Assets());
    // The handles start empty. The builder fills them through the `out` pointers while it makes
    // the form, so they can be used once Make has returned.
    Engine::Handle<Engine::UI::InputField> email;
    Engine::Handle<Engine::UI::InputField> password;
    Engine::Handle<Engine::UI::InputField> name;
    Engine::Handle<Engine::UI::Toggle> mail;
    Engine::Handle<Engine::UI::Text> error;
    Engine::Object& form = Build::Make(
        nullptr, skin,
        Build::Screen{
            .children = {Build::Panel{
                .name = "auth",
                .arrange = Build::Column{},
                .children = {Build::Field{.out = &email}, Build::Field{.password = true, .out = &password},
                             Build::Field{.out = &name}, Build::Toggle{.out = &mail}, Build::Label{.out = &error}}}}});
    Engine::Object& holder = *form.FindChild("auth");
    // Made inactive before the view is added, so that the view has its fields before it is first
    // shown.
    holder.SetActive(false);
    auto& view = holder.AddBehaviour<BookStore::AuthenticationView>();
    view.email = email;
    view.password = password;
    view.userName = name;
    view.sendNotification = mail;
    view.errorText = error;
    // The second round shows that the emptying happens at each showing and not just at the first.
    for (int show = 0; show < 2; ++show) {
        // Filled while the form is hidden, with values that differ from the expected start,
        // including the mail choice switched off, so that the checks after showing prove a reset.
        email->SetText(EMAIL);
        password->SetText(PASSWORD);
        name->SetText("Мама");
        mail->SetIsOn(false);
        view.ShowError("Ошибка");
        EXPECT_EQ(error->GetText(), "Ошибка");
        holder.SetActive(true);
        EXPECT_EQ(email->GetText(), "");
        EXPECT_EQ(password->GetText(), "");
        EXPECT_EQ(name->GetText(), "");
        EXPECT_EQ(error->GetText(), "");
        EXPECT_TRUE(mail->IsOn());
        holder.SetActive(false);
    }
}

} // namespace
} // namespace Testing
