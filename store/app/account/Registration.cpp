/*
 * Runs the account panel as a small state machine: `curentStatus` names the form shown, and
 * SetCurentStatus is where it changes. Clicks arrive from the forms through ViewAction, which
 * either switches form or starts a request. A request checks the connection and the input, makes
 * sure through RegisterFirst that the device has a user id, shows the spinner and calls
 * AccountManager. Its reply hides the spinner, then moves to another form or puts the problem on
 * the acting form.
 */
#include "store/app/account/Registration.h"

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/data/Utf.h"
#include "store/app/orv/Loading.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"

#include <utility>

namespace BookStore {
namespace {

constexpr const char* CONNECTION_TERM = "error_login_connection";

// A form without this input reads as if nothing had been typed, so the checks for empty text cover
// both cases.
std::string TextOf(const Engine::Handle<Engine::UI::InputField>& input) {
    return input ? input->GetText() : std::string();
}

// Counts UTF-16 units rather than bytes: "é" is two bytes in UTF-8 but counts as 1, and an emoji
// outside the basic plane takes four bytes and counts as 2.
std::size_t Length(const std::string& text) {
    return DataTree::Utf::Utf16Length(text);
}

// True guarantees that UserPreferences::Instance() is not null, which SetCurentStatus relies on
// when it reads the e-mail.
bool SignedIn() {
    const UserPreferences* user = UserPreferences::Instance();
    return user && user->isSignedIn();
}

void RefreshShelf() {
    if (BooksZel* shelf = BooksZel::Instance()) shelf->RefreshBooks();
}

// The first check that the sign-in and recovery forms share with sign-up.
bool Offline(RegistrationView& view) {
    // Returns true when the caller must stop; the error is then already on the form.
    if (Orv::Misc::InternetAvailable()) return false;
    view.ShowError(Registration::GetText(CONNECTION_TERM));
    return true;
}

// The e-mail and password checks, in order; the term of the first that fails, or nothing.
std::string_view EmailAndPasswordProblem(const std::string& email, const std::string& password) {
    // The returned views point at string literals, so they stay valid after the call. An empty
    // view means that no problem was found.
    if (email.empty() || password.empty()) return "error_empty_email_and_password";
    if (!AccountManager::IsValidEmail(email)) return "error_notvalid_email";
    return {};
}

// Applied to sign-up only; sign-in leaves lengths to the server's answer. Both limits are
// inclusive: a password of 6 or 32 units passes, one of 5 or 33 does not.
std::string_view NewAccountProblem(const std::string& email, const std::string& password) {
    if (Length(email) > Registration::MAX_EMAIL_LENGTH) return "error_new_email_should_be_at_most";
    if (Length(password) < Registration::MIN_PASSWORD_LENGTH) return "error_new_password_should_be_at_least";
    if (Length(password) > Registration::MAX_PASSWORD_LENGTH) return "error_new_password_should_be_at_most";
    return {};
}

} // namespace

// The forms must be in `views` before this runs, or their buttons reach nobody. For an anonymous
// user ResetViews changes nothing, as sign-up is already the current status, so the forms stay as
// the builder left them.
void Registration::Awake() {
    for (const auto& view : views) {
        if (view) view->actionButton = Engine::Bind(this, &Registration::ViewAction);
    }
    layoutElement = Engine::Handle<Engine::UI::LayoutElement>(GetObject().GetBehaviour<Engine::UI::LayoutElement>());
    ResetViews();
}

void Registration::SetCurentStatus(Status status) {
    if (status == curentStatus) return;
    curentStatus = status;
    for (const auto& view : views) {
        if (!view) continue;
        if (view->viewType != status) {
            view->GetObject().SetActive(false);
            continue;
        }
        view->GetObject().SetActive(true);
        // The panel takes the height of the form just shown, so the layout around it follows.
        if (layoutElement) layoutElement->SetMinHeight(view->GetHeight());
        if (status == Status::Registered && SignedIn() && view->textEmail)
            view->textEmail->SetText(UserPreferences::Instance()->UserEmail());
    }
}

// Also the step after a successful sign-up, sign-in or sign-out: the form is chosen from the
// stored user, not from what the request reported.
void Registration::ResetViews() {
    if (!SignedIn()) {
        SetCurentStatus(Status::Registration);
        return;
    }
    SetCurentStatus(Status::Registered);
    RefreshShelf();
}

void Registration::ViewAction(ActionType type, RegistrationView& view) {
    switch (type) {
    case ActionType::Registration:
        SignUp(view);
        break;
    case ActionType::Login:
        SignIn(view);
        break;
    case ActionType::ForgotPassword:
        ForgotPassword(view);
        break;
    case ActionType::ShowRegistration:
        SetCurentStatus(Status::Registration);
        break;
    case ActionType::ShowLogin:
        SetCurentStatus(Status::Login);
        break;
    case ActionType::ShowLoginForgotPassword:
        SetCurentStatus(Status::ForgotPassword);
        break;
    }
    // Runs after every action, including a plain switch, so the form just opened already holds
    // what was typed in the one left.
    CarryInputs(view);
}

// Only inputs that both forms have are copied, so leaving the recovery form, which has no
// password, keeps the passwords in the others. Empty text is copied too. Setting without
// notification keeps InputChanged from running in the receiving forms.
void Registration::CarryInputs(const RegistrationView& from) {
    for (const auto& view : views) {
        if (!view || view.Get() == &from) continue;
        if (view->inputEmail && from.inputEmail) view->inputEmail->SetTextWithoutNotify(from.inputEmail->GetText());
        if (view->inputPassword && from.inputPassword)
            view->inputPassword->SetTextWithoutNotify(from.inputPassword->GetText());
    }
}

// True tells the caller to stop: either an error is shown or a registration is under way that will
// call `retry` itself. On a device without an id, SignUp gets true and returns; once the id
// arrives, SignUp runs again from the top, gets false here and goes on to the account manager.
bool Registration::RegisterFirst(RegistrationView& view, Request retry) {
    const UserPreferences* user = UserPreferences::Instance();
    if (user && !user->UserID().empty()) return false;
    BookStore* root = BookStore::Instance();
    if (!root) {
        view.ShowError(GetText(CONNECTION_TERM));
        return true;
    }
    root->MobileRegistr([self = Engine::Handle<Registration>(this), form = Engine::Handle<RegistrationView>(&view),
                         retry](bool success) {
        if (!self || !form) return;
        const UserPreferences* registered = UserPreferences::Instance();
        // A registration that reports success without an id would send the request round again for ever.
        if (!success || !registered || registered->UserID().empty()) {
            form->ShowError(GetText(CONNECTION_TERM));
            return;
        }
        // The shelf is refreshed for the new user id before the request goes round again. The
        // retry reads the inputs afresh, so edits made while waiting count.
        RefreshShelf();
        (self.Get()->*retry)(*form);
    });
    return true;
}

// The connection marker may stand anywhere in the text and is looked for first. Without a
// WindowsController the text is shown untranslated.
std::string Registration::FailureText(const std::string& text) {
    if (text.find(AccountManager::CONNECTION_ERROR) != std::string::npos) return GetText(CONNECTION_TERM);
    // A refusal that came without a reason still says that something went wrong.
    if (text.empty()) return GetText("error_error_text");
    const auto* windows = Orv::WindowsController::Instance();
    return windows ? windows->TranslateError(text) : text;
}

void Registration::SignUp(RegistrationView& view) {
    if (_isSigningUp) return;
    if (Offline(view)) return;
    const std::string email = TextOf(view.inputEmail);
    const std::string password = TextOf(view.inputPassword);
    std::string_view problem = EmailAndPasswordProblem(email, password);
    // Runs only when the first checks pass, so the user sees one problem at a time.
    if (problem.empty()) problem = NewAccountProblem(email, password);
    if (!problem.empty()) {
        view.ShowError(GetText(problem));
        return;
    }
    if (RegisterFirst(view, &Registration::SignUp)) return;
    AccountManager* account = AccountManager::Instance();
    if (!account) return;
    // Set only after RegisterFirst has let the request through. Set any earlier, it would make the
    // retry return at the first line of this method.
    _isSigningUp = true;
    ShowLoadingView();
    account->SignUp(email, password,
                    [self = Engine::Handle<Registration>(this),
                     form = Engine::Handle<RegistrationView>(&view)](const std::string& text, bool success) {
                        // Comes before the check of `self`, since the spinner does not belong to
                        // the panel and would otherwise stay up if the panel had gone.
                        HideLoadingView();
                        if (!self) return;
                        self->_isSigningUp = false;
                        if (success) {
                            self->ResetViews();
                            if (form) form->ShowError({});
                        } else if (form) {
                            form->ShowError(FailureText(text));
                        }
                    });
}

void Registration::SignIn(RegistrationView& view) {
    if (Offline(view)) return;
    const std::string email = TextOf(view.inputEmail);
    const std::string password = TextOf(view.inputPassword);
    if (const std::string_view problem = EmailAndPasswordProblem(email, password); !problem.empty()) {
        view.ShowError(GetText(problem));
        return;
    }
    if (RegisterFirst(view, &Registration::SignIn)) return;
    AccountManager* account = AccountManager::Instance();
    if (!account) return;
    ShowLoadingView();
    account->SignIn(email, password,
                    [self = Engine::Handle<Registration>(this),
                     form = Engine::Handle<RegistrationView>(&view)](const std::string& text, bool success) {
                        HideLoadingView();
                        if (!self) return;
                        if (success) {
                            // Refreshed here as well because ResetViews does so only when it finds
                            // a signed-in user.
                            RefreshShelf();
                            self->ResetViews();
                            if (form) form->ShowError({});
                            return;
                        }
                        const bool connection = text.find(AccountManager::CONNECTION_ERROR) != std::string::npos;
                        // A connection error takes precedence even if the code appears in the same
                        // text. This refusal opens a window instead of using the banner, and
                        // confirming it leads to the sign-up form.
                        if (!connection && text.find(NEEDS_AUTHORISATION) != std::string::npos) {
                            Orv::WindowsController::ShowConnectionError2(
                                GetText("ok"), GetText("alert_need_auth"), [self] {
                                    if (self) self->SetCurentStatus(Status::Registration);
                                });
                            return;
                        }
                        if (form) form->ShowError(FailureText(text));
                    });
}

void Registration::ForgotPassword(RegistrationView& view) {
    if (Offline(view)) return;
    if (RegisterFirst(view, &Registration::ForgotPassword)) return;
    const std::string email = TextOf(view.inputEmail);
    if (email.empty()) {
        view.ShowError(GetText("error_empty_password_or_password"));
        return;
    }
    if (!AccountManager::IsValidEmail(email)) {
        view.ShowError(GetText("error_notvalid_email"));
        return;
    }
    AccountManager* account = AccountManager::Instance();
    if (!account) return;
    ShowLoadingView();
    account->ForgotPassword(email, [self = Engine::Handle<Registration>(this),
                                    form = Engine::Handle<RegistrationView>(&view)](const std::string& text,
                                                                                    bool success) {
        HideLoadingView();
        if (!self || !form) return;
        if (!success) {
            form->ShowError(FailureText(text));
            return;
        }
        // Clears an error left from an earlier try before the confirmation appears. Without an
        // alert window the user stays on this form; otherwise the window's callback leads to
        // sign-in.
        form->ShowError({});
        const auto* windows = Orv::WindowsController::Instance();
        if (!windows || !windows->alertMeassage) return;
        windows->alertMeassage->Show(
            GetText("alert_recovery_btn_okay"), {}, GetText("alert_recovery_password"), GetText("alert_message_title"),
            [self] {
                if (self) self->SetCurentStatus(Status::Login);
            },
            nullptr, nullptr);
    });
}

// The form is used only to report being offline; the reply touches just the panel.
void Registration::SignOut(RegistrationView& view) {
    if (Offline(view)) return;
    AccountManager* account = AccountManager::Instance();
    if (!account) return;
    ShowLoadingView();
    account->Logout([self = Engine::Handle<Registration>(this)](bool /*success*/) {
        // Signed out on the device either way; the shelf shows the books of the anonymous user again.
        HideLoadingView();
        RefreshShelf();
        if (self) self->ResetViews();
    });
}

std::string Registration::GetText(std::string_view term) {
    return Engine::Localization::Current().GetTranslation(term);
}

// Static, like its counterpart, so a reply can end the spinner without a living panel.
void Registration::ShowLoadingView() {
    const auto* windows = Orv::WindowsController::Instance();
    if (windows && windows->loading) windows->loading->Show(nullptr);
}

void Registration::HideLoadingView() {
    const auto* windows = Orv::WindowsController::Instance();
    if (windows && windows->loading) windows->loading->Hide(nullptr);
}

} // namespace BookStore
