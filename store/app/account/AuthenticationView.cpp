/*
 * Resets a sign-in form whenever it is enabled, emptying three inputs and the error text and
 * turning the toggle on; handles left unset are skipped.
 */
#include "store/app/account/AuthenticationView.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace BookStore {

void AuthenticationView::OnEnable() {
    for (const auto& input : {email, password, userName}) {
        if (input) input->SetText({});
    }
    if (errorText) errorText->SetText({});
    if (sendNotification) sendNotification->SetIsOn(true);
}

void AuthenticationView::ShowError(const std::string& error) {
    if (errorText) errorText->SetText(error);
}

} // namespace BookStore
