#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "store/app/account/RegistrationView.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {
class LayoutElement;
}

namespace BookStore {

// The account panel of the settings: sign-up, sign-in, password recovery and the signed-in form, one shown at a time.
// It checks what was typed before it asks the account manager, shows the spinner while a request runs, and puts
// every problem on the acting form's banner. Requests hold handles, so a panel or form that goes first is not
// touched by their replies.
class Registration final : public Engine::Behaviour {
public:
    using Status = RegistrationView::Status;
    using ActionType = RegistrationView::ActionType;

    // Limits of a new account, in UTF-16 code units.
    static constexpr std::size_t MAX_EMAIL_LENGTH = 32;
    static constexpr std::size_t MIN_PASSWORD_LENGTH = 6;
    static constexpr std::size_t MAX_PASSWORD_LENGTH = 32;
    // What a failed sign-in carries when the account must authorise first.
    static constexpr std::string_view NEEDS_AUTHORISATION = "-32005";

    Engine::Handle<Engine::UI::LayoutElement> layoutElement;
    std::vector<Engine::Handle<RegistrationView>> views;
    // True while a sign-up request runs.
    bool _isSigningUp = false;

    [[nodiscard]] Status CurentStatus() const { return curentStatus; }
    // Shows the form of that status and hides the others; nothing when it is the one shown.
    void SetCurentStatus(Status status);
    // The signed-in form for a signed-in user, else sign-up.
    void ResetViews();
    // Every form's buttons end here; what was typed then follows the user into the other forms.
    void ViewAction(ActionType type, RegistrationView& view);
    void SignUp(RegistrationView& view);
    void SignIn(RegistrationView& view);
    void ForgotPassword(RegistrationView& view);
    // Back to an anonymous device; the panel then offers sign-up again.
    void SignOut(RegistrationView& view);

    [[nodiscard]] static std::string GetText(std::string_view term);
    static void ShowLoadingView();
    static void HideLoadingView();

    void Awake() override;

private:
    using Request = void (Registration::*)(RegistrationView&);

    // Registers the device first when it has no user id yet, then runs the request again; false when it had to.
    bool RegisterFirst(RegistrationView& view, Request retry);
    void CarryInputs(const RegistrationView& from);
    // A failed request's text as the form shows it.
    [[nodiscard]] static std::string FailureText(const std::string& text);

    Status curentStatus = Status::Registration;
};

} // namespace BookStore
