/*
 * Runs the storage and camera requests as chains of named messages: each step passes on the name
 * that its answer should come back under, and Awake ties that name to a handler. First replies end
 * in Granded or Decline on AndroidPermissions. The second camera round begins with
 * OnCameraDecline, whose explanation leads to RepeateCameraRequest; if that is refused too,
 * another explanation leads to OpenSettingsWithoutExit.
 */
#include "store/app/permissions/AndroidCheckPermission.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/data/Map.h"
#include "foundation/data/codecs/JSON.h"
#include "store/app/permissions/AndroidPermissions.h"

#include <string>

namespace BookStore {
namespace {

constexpr const char* STORAGE_REQUEST_CALLBACK = "OnWriteExternalStorageRequest";
constexpr const char* CAMERA_REQUEST_CALLBACK = "OnCameraRequest";
constexpr const char* CAMERA_REPEAT_CALLBACK = "RepeateCameraRequest";
constexpr const char* CAMERA_REPEATED_REQUEST_CALLBACK = "OnRepeateCameraDecline";
constexpr const char* CAMERA_SETTINGS_CALLBACK = "OpenSettingsWithoutExit";

// A per-feature reply grants only when it says so; an empty or unreadable one is a refusal.
bool Granted(std::string_view data) {
    // A missing link at any step gives null and so a refusal; a "result" that is a boolean true,
    // not a string, is refused as well.
    const DataTree::MapPtr reply = data.empty() ? nullptr : JSON::JsonDecode(data);
    const DataTree::Value* result = reply ? reply->Find("result") : nullptr;
    const std::string* text = result ? result->If<std::string>() : nullptr;
    return text && *text == AndroidPermissions::PERMISSION_GRANTED;
}

} // namespace

// The name is passed on as given, with no prefix added on the way.
void AndroidCheckPermission::OnWriteExternalStorageDialog(std::string_view permission) const {
    if (m_AndroidPermissions)
        m_AndroidPermissions->requestPermissions({std::string(permission)}, STORAGE_REQUEST_CALLBACK);
}

void AndroidCheckPermission::OnWriteExternalStorageRequest(std::string_view data) const {
    if (!m_AndroidPermissions) return;
    if (Granted(data)) {
        // Runs the single onGranded slot of AndroidPermissions, which start-up, storage and camera
        // share, so the wanted callback must be in place before the reply comes.
        m_AndroidPermissions->Granded();
    } else {
        // The short name is enough, as the lookup adds the prefix. Nothing runs unless the
        // permission is among the configured tasks and has an onDecline.
        m_AndroidPermissions->Decline("WRITE_EXTERNAL_STORAGE");
    }
}

void AndroidCheckPermission::OnCameraDialog(std::string_view permission) const {
    Engine::Log::Info("OnCameraDialog");
    OnCameraDialogWitchCallback(permission, CAMERA_REQUEST_CALLBACK);
}

// The callback name decides how a refusal is handled: as a first one by OnCameraRequest or as a
// second by OnRepeateCameraDecline.
void AndroidCheckPermission::OnCameraDialogWitchCallback(std::string_view permission, const char* callback) const {
    Engine::Log::Info("OnCameraDialogWitchCallback");
    if (m_AndroidPermissions) m_AndroidPermissions->requestPermissions({std::string(permission)}, callback);
}

void AndroidCheckPermission::OnCameraRequest(std::string_view data) const {
    Engine::Log::Info("OnCameraRequest");
    if (!m_AndroidPermissions) return;
    if (Granted(data)) {
        m_AndroidPermissions->Granded();
    } else {
        m_AndroidPermissions->Decline("CAMERA");
    }
}

// Shows the first message. The target is this object, where the repeat callback is registered.
// Without a configured camera task no dialog appears and the chain ends here.
void AndroidCheckPermission::OnCameraDecline() const {
    Engine::Log::Info("OnCameraDecline");
    if (m_AndroidPermissions)
        m_AndroidPermissions->ShowRequestDescription(CAMERA, GetObject().Name(), CAMERA_REPEAT_CALLBACK, false);
}

void AndroidCheckPermission::RepeateCameraRequest() const {
    Engine::Log::Info("RepeateCameraRequest");
    OnCameraDialogWitchCallback(CAMERA, CAMERA_REPEATED_REQUEST_CALLBACK);
}

void AndroidCheckPermission::OnRepeateCameraDecline(std::string_view data) const {
    Engine::Log::Info("OnRepeateCameraDecline");
    if (!m_AndroidPermissions) return;
    if (Granted(data)) {
        m_AndroidPermissions->Granded();
        return;
    }
    // True selects the second message. The callback below runs right after the dialog is
    // requested, without waiting for its button.
    m_AndroidPermissions->ShowRequestDescription(CAMERA, GetObject().Name(), CAMERA_SETTINGS_CALLBACK, true);
    if (onRepeateCameraDecline) onRepeateCameraDecline();
}

void AndroidCheckPermission::OpenSettingsWithoutExit() const {
    // While the system can still show the request, the settings stay closed; false asks for them
    // without leaving the app.
    if (m_AndroidPermissions && !m_AndroidPermissions->CanShowPermissionRequest("CAMERA"))
        m_AndroidPermissions->OpenSettings(false);
}

void AndroidCheckPermission::Awake() {
    instance = this;
    const Engine::Handle<AndroidCheckPermission> self(this);
    // Registers a member function under a message name. The stored lambda holds a handle rather
    // than this, so a message that arrives after the component is gone does nothing.
    const auto on = [this, self](const char* method, void (AndroidCheckPermission::*handler)(std::string_view) const) {
        ReceiveMessage(method, [self, handler](std::string_view argument) {
            if (self) (self.Get()->*handler)(argument);
        });
    };
    on(STORAGE_REQUEST_CALLBACK, &AndroidCheckPermission::OnWriteExternalStorageRequest);
    on(CAMERA_REQUEST_CALLBACK, &AndroidCheckPermission::OnCameraRequest);
    on(CAMERA_REPEATED_REQUEST_CALLBACK, &AndroidCheckPermission::OnRepeateCameraDecline);
    ReceiveMessage(CAMERA_REPEAT_CALLBACK, [self](std::string_view) {
        if (self) self->RepeateCameraRequest();
    });
    ReceiveMessage(CAMERA_SETTINGS_CALLBACK, [self](std::string_view) {
        if (self) self->OpenSettingsWithoutExit();
    });
}

void AndroidCheckPermission::OnDestroy() {
    // Another component may have published itself since, and its entry must stay.
    if (instance == this) instance = Engine::Handle<AndroidCheckPermission>();
}

} // namespace BookStore
