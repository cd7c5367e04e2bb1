#include "store/app/account/RegistrationViewButton.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace BookStore {

void RegistrationViewButton::Awake() {
    if (auto* button = GetObject().GetBehaviour<Engine::UI::Button>())
        click_ = Engine::Connection(button->OnClick(), Engine::Bind(this, &RegistrationViewButton::Click));
}

void RegistrationViewButton::Click() {
    if (action) action(type);
}

} // namespace BookStore
