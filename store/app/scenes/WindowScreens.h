#pragma once

#include "engine/core/Handle.h"
#include "store/app/AppLinks.h"
#include "store/app/privacy/PrivacyPolicyAlert.h"

namespace Engine {
class Object;
}

namespace Engine::UI {
struct Skin;
}

namespace BookStore {
class LoadingScreen;
namespace Misc {
class LoadingScreen;
}
namespace Orv {
class ParentGate;
class WindowAlert;
class WindowsController;
} // namespace Orv
} // namespace BookStore

namespace BookStore::Scenes {

// Windows canvases sort above every screen of the store.
constexpr int WINDOWS_SORTING_ORDER = 100;

// The windows of the start-up scene, which live for the whole run: the flow controller's information and question
// alerts, its parental gate, the wait overlay and the overlay that covers every move between store and book.
struct StartupWindows {
    Engine::Handle<Engine::Object> root;
    Engine::Handle<Orv::WindowAlert> alertInfo;
    Engine::Handle<Orv::WindowAlert> alertQuestion;
    // The permission plugin's dialogs: a heading, a message and one button.
    Engine::Handle<Orv::WindowAlert> permissionDialog;
    Engine::Handle<Orv::ParentGate> parentGate;
    Engine::Handle<Misc::LoadingScreen> processingScreen;
    Engine::Handle<LoadingScreen> loadingScreen;
};

// The windows of the store scene: the controller with its alerts, gate and spinner, and the privacy alert with
// its two packed texts.
struct StoreWindows {
    Engine::Handle<Engine::Object> root;
    Engine::Handle<Orv::WindowsController> controller;
    Engine::Handle<TolvikCore::Utils::PrivacyPolicy::PrivacyPolicyAlert> privacy;
};

struct StoreWindowsSettings {
    AppLinks links;
    TolvikCore::Utils::PrivacyPolicy::PrivacyPolicyAlert::Consent consent;
};

// Each makes its canvas at the root of the active scene, every window hidden.
StartupWindows MakeStartupWindows(const Engine::UI::Skin& skin);
// The privacy alert asks at once unless the consent says it was accepted.
StoreWindows MakeStoreWindows(const Engine::UI::Skin& skin, const StoreWindowsSettings& settings);

} // namespace BookStore::Scenes
