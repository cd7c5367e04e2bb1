/*
 * Builds the permission object for app start and routes the permission plugin's dialogs into the
 * store's alert window. Two builders describe the tasks, storage as critical and the camera as
 * optional, and MakeStartupPermissions puts them on one object beside the two behaviours that use
 * them. The presenter is set first, the object is filled while inactive, and it is activated last,
 * because its wake starts a check that may need all of this at once.
 */
#include "store/app/permissions/StartupPermissions.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Platform.h"
#include "engine/ui/build/Build.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/permissions/AndroidCheckPermission.h"
#include "store/app/permissions/AndroidPermissions.h"

#include <utility>

namespace BookStore {
namespace {

AndroidPermissions::PermissionTask StorageTask() {
    return {.permission = "android.permission.WRITE_EXTERNAL_STORAGE",
            .titleTerm = "permission_storage_title",
            .messageTerm = "permission_storage_text",
            .secondeMessageTerm = "permission_storage_text_repeat",
            .buttonTerm = "permission_storage_button",
            .isCritical = true,
            // The explanation's button checks again, and asks again while the system still shows the request.
            .onAbort = std::vector<MessageListener>{{PERMISSIONS_OBJECT, "VerifyCriticalPermissions"}},
            .onDecline = nullptr};
}

// Not critical, so the start-up request passes it over. The decline handler holds a handle, so a
// refusal that arrives after the check behaviour is gone does nothing.
AndroidPermissions::PermissionTask CameraTask(const Engine::Handle<AndroidCheckPermission>& check) {
    return {.permission = AndroidCheckPermission::CAMERA,
            .titleTerm = "permission_camera_title",
            .messageTerm = "permission_camera_text",
            .secondeMessageTerm = "permission_camera_text_repeat",
            .buttonTerm = "permission_camera_button",
            .isCritical = false,
            .onAbort = std::vector<MessageListener>{{PERMISSIONS_OBJECT, "RepeateCameraRequest"}},
            .onDecline = [check] {
                if (check) check->OnCameraDecline();
            }};
}

} // namespace

AndroidPermissions& MakeStartupPermissions(const Engine::Handle<Orv::WindowAlert>& dialog,
                                           std::function<void()> onSuccess, std::function<void()> onDialog) {
    Engine::Runtime::Current().GetPlatform().GetPermissions().SetDialogPresenter(
        [dialog, onDialog = std::move(onDialog)](const Engine::Permissions::Dialog& shown,
                                                 std::function<void()> press) {
            if (onDialog) onDialog();
            if (dialog) dialog->Show(shown.button, {}, shown.message, shown.title, std::move(press), nullptr, nullptr);
        });
    Engine::Object& holder = Engine::UI::Build::MakeObject(nullptr, PERMISSIONS_OBJECT, {}, {});
    // Inactive while it is filled: on an active object AndroidPermissions could wake with an empty
    // task list and no success callback.
    holder.SetActive(false);
    auto& check = holder.AddBehaviour<AndroidCheckPermission>();
    auto& permissions = holder.AddBehaviour<AndroidPermissions>();
    // The two behaviours refer to each other, here and through the camera task's decline handler,
    // so both must exist before the task list is built.
    check.m_AndroidPermissions = Engine::Handle<AndroidPermissions>(&permissions);
    permissions.permissions = {StorageTask(), CameraTask(Engine::Handle<AndroidCheckPermission>(&check))};
    permissions.onSuccess = std::move(onSuccess);
    permissions.c_TitleTerm = "permission_quit_title";
    permissions.c_MessageTerm = "permission_quit_text";
    permissions.c_ButtonTerm = "permission_quit_button";
    holder.SetActive(true);
    return permissions;
}

} // namespace BookStore
