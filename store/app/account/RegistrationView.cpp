/*
 * Passes one form's button clicks, together with the form itself, to the handler the panel sets,
 * and shows or clears its error. Awake connects whichever buttons and inputs were assigned
 * beforehand. Absent handles are skipped, so one class serves every form.
 */
#include "store/app/account/RegistrationView.h"

#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "store/app/account/RegistrationViewButton.h"
#include "store/app/orv/AlertError.h"
#include "store/services/UserPreferences.h"

namespace BookStore {

void RegistrationView::Awake() {
    for (const auto& button : buttons) {
        if (button) button->action = Engine::Bind(this, &RegistrationView::ButtonClick);
    }
    const auto changed = Engine::Bind(this, &RegistrationView::InputChanged);
    if (inputEmail) emailChanged_ = Engine::Connection(inputEmail->OnValueChanged(), changed);
    if (inputPassword) passwordChanged_ = Engine::Connection(inputPassword->OnValueChanged(), changed);
}

void RegistrationView::OnEnable() {
    // Hidden without the fade, so a form shown again does not open on an old error.
    if (alertError) alertError->HideErrorFast();
    const UserPreferences* user = UserPreferences::Instance();
    if (textID && user) textID->SetText(user->UserID());
}

void RegistrationView::InputChanged(const std::string& /*text*/) {
    ShowError({});
}

void RegistrationView::ShowError(const std::string& text) {
    if (alertError) alertError->ShowError(text);
}

float RegistrationView::GetHeight() {
    // Looked up on the first call and kept for later ones.
    if (!rectTransform)
        rectTransform = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(GetObject()));
    return rectTransform->GetRect().height;
}

void RegistrationView::ButtonClick(ActionType type) {
    if (actionButton) actionButton(type, *this);
}

} // namespace BookStore
