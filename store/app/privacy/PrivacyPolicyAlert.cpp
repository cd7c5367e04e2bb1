/*
 * Shows the policy window on waking unless consent is already recorded, and records it when the
 * user applies. Both links go through OpenLink(), which chooses between the packed text and the
 * gated browser.
 */
#include "store/app/privacy/PrivacyPolicyAlert.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "foundation/prefs/Prefs.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowsController.h"

namespace TolvikCore::Utils::PrivacyPolicy {

void PrivacyPolicyAlert::Awake() {
    // With no accepted callback set, the window shows at every wake.
    if (consent.accepted && consent.accepted()) return;
    ShowWindow();
}

void PrivacyPolicyAlert::ShowWindow() {
    if (_windowAlert) _windowAlert->Show(nullptr, nullptr, nullptr);
}

void PrivacyPolicyAlert::HideWindow() {
    if (_windowAlert) _windowAlert->Hide();
}

void PrivacyPolicyAlert::ApplyPrivacyPolicy() {
    if (consent.accept) consent.accept();
    Prefs::Save(false);
    HideWindow();
}

void PrivacyPolicyAlert::OpenTermOfUse() {
    OpenLink(_termOfUseLink, _termOfUseView);
}

void PrivacyPolicyAlert::OpenPrivacyOfPolicy() {
    OpenLink(_privacyOfPolicyLink, _privacyPolicyView);
}

// The texts packed with the app need no gate; the browser, which leads anywhere, does.
void PrivacyPolicyAlert::OpenLink(const std::string& link,
                                  const Engine::Handle<BookStore::Orv::WindowBase>& offlineView) {
    // An empty link counts as offline even with a connection, and shows the packed text.
    if (link.empty() || !BookStore::Orv::Misc::InternetAvailable()) {
        if (offlineView) offlineView->Show();
        return;
    }
    // The link is copied because the gate may answer after this call returns.
    BookStore::Orv::WindowsController::ShowParenGate([link](bool passed) {
        if (passed) Engine::Runtime::Current().GetPlatform().OpenUrl(link);
    });
}

} // namespace TolvikCore::Utils::PrivacyPolicy
