#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "store/app/account/RegistrationView.h"

#include <functional>

namespace BookStore {

// One button of an account form: a click on the button of its object asks its view for `type`.
class RegistrationViewButton final : public Engine::Behaviour {
public:
    RegistrationView::ActionType type = RegistrationView::ActionType::Registration;
    // Set by the view; a click before that does nothing.
    std::function<void(RegistrationView::ActionType)> action;

    void Awake() override;

private:
    void Click();

    Engine::Connection click_;
};

} // namespace BookStore
