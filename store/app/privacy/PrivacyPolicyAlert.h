#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "store/app/orv/WindowAlert.h"

#include <functional>
#include <string>

namespace TolvikCore::Utils::PrivacyPolicy {

// Asks for acceptance of the privacy policy each time its scene wakes, until it has been accepted once. Its two
// links are for grown-ups: online they open in the system's browser behind the parental gate; offline the texts
// packed with the app show instead.
class PrivacyPolicyAlert : public Engine::Behaviour {
public:
    // Where the acceptance is kept; the app points these at the user's preferences.
    struct Consent {
        std::function<bool()> accepted;
        std::function<void()> accept;
    };

    Engine::Handle<BookStore::Orv::WindowAlert> _windowAlert;
    Engine::Handle<BookStore::Orv::WindowBase> _termOfUseView;
    Engine::Handle<BookStore::Orv::WindowBase> _privacyPolicyView;
    std::string _termOfUseLink;
    std::string _privacyOfPolicyLink;
    Consent consent;

    void ShowWindow();
    void HideWindow();
    void ApplyPrivacyPolicy();
    void OpenTermOfUse();
    void OpenPrivacyOfPolicy();

    void Awake() override;

private:
    static void OpenLink(const std::string& link, const Engine::Handle<BookStore::Orv::WindowBase>& offlineView);
};

} // namespace TolvikCore::Utils::PrivacyPolicy
