#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::UI {
class InputField;
class RectTransform;
class Text;
} // namespace Engine::UI
namespace BookStore::Orv {
class AlertError;
}

namespace BookStore {

class RegistrationViewButton;

// One form of the account panel: its inputs, labels, error banner and buttons. Typing in either input takes a shown
// error away. What a button asks for goes to `actionButton`, which the panel sets.
class RegistrationView final : public Engine::Behaviour {
public:
    // Which form it is; the values match Registration::Status.
    enum class Status { Registration = 0, Login = 1, ForgotPassword = 2, Registered = 3 };
    // What a button asks for: one of the three requests, or a switch to another form.
    enum class ActionType {
        Registration = 0,
        Login = 1,
        ForgotPassword = 2,
        ShowRegistration = 3,
        ShowLogin = 4,
        ShowLoginForgotPassword = 5,
    };
    using Action = std::function<void(ActionType, RegistrationView&)>;

    Status viewType = Status::Registration;
    // Any of these may be absent.
    Engine::Handle<Engine::UI::InputField> inputEmail;
    Engine::Handle<Engine::UI::InputField> inputPassword;
    Engine::Handle<Engine::UI::Text> textID;
    Engine::Handle<Engine::UI::Text> textEmail;
    Engine::Handle<Orv::AlertError> alertError;
    std::vector<Engine::Handle<RegistrationViewButton>> buttons;
    Action actionButton;

    // The empty text hides the banner with its fade; nothing happens without a banner.
    void ShowError(const std::string& text);
    // Canvas units: the height of the form's rectangle.
    [[nodiscard]] float GetHeight();
    void ButtonClick(ActionType type);

    void Awake() override;
    void OnEnable() override;

private:
    void InputChanged(const std::string& text);

    Engine::Handle<Engine::UI::RectTransform> rectTransform;
    Engine::Connection emailChanged_;
    Engine::Connection passwordChanged_;
};

} // namespace BookStore
