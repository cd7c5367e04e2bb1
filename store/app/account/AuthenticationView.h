#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>

namespace Engine::UI {
class InputField;
class Text;
class Toggle;
} // namespace Engine::UI

namespace BookStore {

// A sign-in form with a name and a choice of mail from the store: it starts empty, with the mail chosen, each time it
// shows. No screen of the store uses it yet.
class AuthenticationView final : public Engine::Behaviour {
public:
    Engine::Handle<Engine::UI::InputField> email;
    Engine::Handle<Engine::UI::InputField> password;
    Engine::Handle<Engine::UI::InputField> userName;
    Engine::Handle<Engine::UI::Toggle> sendNotification;
    Engine::Handle<Engine::UI::Text> errorText;
    Engine::Handle<Engine::UI::Text> infoText;

    void ShowError(const std::string& error);

    void OnEnable() override;
};

} // namespace BookStore
