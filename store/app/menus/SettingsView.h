#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/InputLock.h"
#include "store/app/orv/WindowBase.h"

#include <functional>
#include <glm/vec3.hpp>
#include <string>

namespace Engine {
class Object;
}
namespace Engine::UI {
class Text;
class Toggle;
} // namespace Engine::UI
class CustomScrollRect;

namespace BookStore {

// The settings panel for parents, reached only through the parental gate: the player's version, the way to delete
// books, the privacy policy and a mail to the support. It slides in from the left under a blocker, and input is off
// while it moves, so that no tap lands on a moving panel or on the shelf behind it. Single instance while it exists.
class SettingsView final : public Engine::Behaviour {
public:
    // Seconds.
    static constexpr float MOVE_TIME = 0.8F;

    [[nodiscard]] static SettingsView* Instance() { return instance.Get(); }

    glm::vec3 hidePosition{-2732, 0, 0};
    glm::vec3 showPosition{0, 0, 0};
    Engine::Handle<CustomScrollRect> scroll;
    Engine::Handle<Engine::UI::Toggle> useExternalStorageToggle;
    Engine::Handle<Engine::UI::Toggle> useAndroidNativeDownload;
    Engine::Handle<Engine::UI::Text> versionNumber;
    // The privacy policy's address, a setting; empty shows the policy packed with the app.
    std::string _privacyOfPolicyLink;
    Engine::Handle<Orv::WindowBase> packedPolicyView;
    // The support's mail address, a setting; empty sends nothing, and the panel hides its button.
    std::string supportAddress;
    Engine::Handle<Engine::Object> blocker;

    void Show(std::function<void()> onComplete = {});
    void Hide(std::function<void()> onComplete = {});
    void MoveView(glm::vec3 from, glm::vec3 to, std::function<void()> onComplete);
    void DeleteBooks();
    void OpenURL(const std::string& url);
    void PrivacyPolicyClicked();
    void SendEmail();
    void UseExternalStorageChange(bool value);
    void AndroidNativeDownload(bool value);
    // False shows the blocker, true takes it away.
    void SetBlockBooks(bool value);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<SettingsView> instance;

    // Held while the panel slides; it goes with the panel.
    Engine::InputLock lock_;
};

} // namespace BookStore
