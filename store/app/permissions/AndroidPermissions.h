#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Permissions;
}

namespace BookStore {

// A listener kept with the scene: a method sent by name to the active object of that name.
struct MessageListener {
    std::string target;
    std::string method;
};

// The app's side of the device's permission plugin (Engine::Permissions). At wake it checks that every critical
// permission is granted or may still be asked, asks for the critical ones, and reads the plugin's JSON reply: a grant
// runs `onGranded` (by default `Success`, which runs `onSuccess`); a refused critical permission is explained in the
// plugin's dialog, whose button leads into the task's `onAbort`; a critical permission that can no longer be asked
// leads to the quit dialog, whose button opens the system settings and closes the app.
//
// One instance: a second disables itself with a warning. The plugin answers by messages to this object's name, so
// AndroidCheckPermission, whose replies come the same way, lives on the same object. Main thread only.
class AndroidPermissions final : public Engine::Behaviour {
public:
    static constexpr const char* PERMISSION_GRANTED = "PERMISSION_GRANTED";
    static constexpr const char* PERMISSION_DENIED = "PERMISSION_DENIED";
    static constexpr std::string_view PERMISSION_PREFIX = "android.permission.";

    struct PermissionTask {
        // The full permission name, as "android.permission.CAMERA": lookups add the prefix to the asked name only.
        std::string permission;
        // Term keys of the explanation dialog; the second message is the one for a repeated explanation.
        std::string titleTerm;
        std::string messageTerm;
        std::string secondeMessageTerm;
        std::string buttonTerm;
        bool isCritical = false;
        // Where the explanation's button leads: its first listener. None when the task has no such event.
        std::optional<std::vector<MessageListener>> onAbort;
        // Run when a request of this permission alone is refused.
        std::function<void()> onDecline;
    };

    [[nodiscard]] static AndroidPermissions* Instance() { return instance.Get(); }

    // Set where the object is made, before it wakes.
    std::vector<PermissionTask> permissions;
    std::function<void()> onSuccess;
    // Term keys of the go-to-settings-and-quit dialog.
    std::string c_TitleTerm;
    std::string c_MessageTerm;
    std::string c_ButtonTerm;

    // What a grant runs; `Success` from the wake on.
    std::function<void()> onGranded;
    // Each task's configured name, with its index in `permissions`.
    std::map<std::string, std::size_t, std::less<>> cachePermissions;

    [[nodiscard]] static std::string NormalizePermissionName(std::string_view name);
    [[nodiscard]] const PermissionTask* getPermission(std::string_view name) const;
    // One entry a task: the name of a critical one, an empty text for the others.
    [[nodiscard]] std::vector<std::string> getPermissions() const;
    [[nodiscard]] bool HasPermission(std::string_view name) const;
    [[nodiscard]] bool CanShowPermissionRequest(std::string_view name) const;
    // The reply comes later, as the message `callback` to this object.
    void requestPermissions(const std::vector<std::string>& names, const std::string& callback) const;
    void Request();
    void permissionRequestCallbackFirst(std::string_view data);
    // Runs `callback` unless a critical permission is neither granted nor askable; that one leads to the quit dialog.
    void VerifyCriticalPermissions(const std::function<void()>& callback);
    // Empty `target` and `callback` take those of the task's first `onAbort` listener.
    void ShowRequestDescription(const PermissionTask& task, const std::string& target, const std::string& callback,
                                bool isRepeate) const;
    void ShowRequestDescription(std::string_view permission, const std::string& target, const std::string& callback,
                                bool isRepeate) const;
    void GoToQuit(std::string_view permission) const;
    void ToQuit(std::string_view permission) const;
    void OpenSettings(bool exit) const;
    void Success();
    void Granded();
    void Decline(std::string_view permission) const;
    AndroidPermissions& AddSuccessCallback(std::function<void()> callback);

    void Awake() override;
    void OnDestroy() override;

private:
    [[nodiscard]] static Engine::Permissions& Plugin();
    void ReceiveMessages();
    // A reply that says nothing: the critical permissions are checked again before the app goes on.
    void CheckAfterUnreadableReply();

    static inline Engine::Handle<AndroidPermissions> instance;
};

} // namespace BookStore
