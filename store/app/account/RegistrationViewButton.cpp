#include "store/app/account/RegistrationViewButton.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "store/app/buttons/CustomButtonColor.h"

namespace BookStore {

void RegistrationViewButton::Awake() {
    // A toolkit button, else a store button that colours itself when pressed.
    if (auto* button = GetObject().GetBehaviour<Engine::UI::Button>())
        click_ = Engine::Connection(button->OnClick(), Engine::Bind(this, &RegistrationViewButton::Click));
    else if (auto* coloured = GetObject().GetBehaviour<UI::CustomButtonColor>())
        click_ = Engine::Connection(coloured->onClick, Engine::Bind(this, &RegistrationViewButton::Click));
}

void RegistrationViewButton::Click() {
    if (action) action(type);
}

} // namespace BookStore
