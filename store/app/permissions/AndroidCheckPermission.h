#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string_view>

namespace BookStore {

class AndroidPermissions;

// Requests made by one feature at the moment it needs them: external storage, and the camera with a second
// explanation after a second refusal and, once the system no longer shows the request, the settings page. It sits on
// the permission object, since the plugin sends every reply there.
class AndroidCheckPermission final : public Engine::Behaviour {
public:
    static constexpr const char* CAMERA = "android.permission.CAMERA";

    Engine::Handle<AndroidPermissions> m_AndroidPermissions;
    // Run after the camera was refused a second time.
    std::function<void()> onRepeateCameraDecline;

    [[nodiscard]] static AndroidCheckPermission* Instance() { return instance.Get(); }

    void OnWriteExternalStorageDialog(std::string_view permission) const;
    void OnWriteExternalStorageRequest(std::string_view data) const;
    void OnCameraDialog(std::string_view permission) const;
    void OnCameraDialogWitchCallback(std::string_view permission, const char* callback) const;
    void OnCameraRequest(std::string_view data) const;
    void OnCameraDecline() const;
    void RepeateCameraRequest() const;
    void OnRepeateCameraDecline(std::string_view data) const;
    void OpenSettingsWithoutExit() const;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<AndroidCheckPermission> instance;
};

} // namespace BookStore
