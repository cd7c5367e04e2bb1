/*
 * Checks and requests the configured permissions at start-up and answers later questions about
 * them. Awake indexes the tasks, registers the messages and runs VerifyCriticalPermissions, which
 * leads either to the quit dialog or to Request. The reply reaches permissionRequestCallbackFirst,
 * which explains a refused critical permission or ends in Granded. Granded runs onGranded, which
 * is Success until AddSuccessCallback replaces it.
 */
#include "store/app/permissions/AndroidPermissions.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Platform.h"
#include "foundation/data/Map.h"
#include "foundation/data/codecs/JSON.h"

#include <fmt/format.h>
#include <string>
#include <utility>

namespace BookStore {
namespace {

constexpr const char* FIRST_REQUEST_CALLBACK = "permissionRequestCallbackFirst";
constexpr const char* QUIT_CALLBACK = "ToQuit";

std::string Term(std::string_view term) {
    return Engine::Localization::Current().GetTranslation(term);
}

// The names that a reply says were refused; none when it has no list of them.
std::vector<std::string> Rejects(const DataTree::Map& reply) {
    std::vector<std::string> names;
    const DataTree::Value* rejects = reply.Find("rejects");
    const DataTree::ListPtr* list = rejects ? rejects->If<DataTree::ListPtr>() : nullptr;
    if (!list || !*list) return names;
    for (const DataTree::Value& entry : **list) {
        const std::string* name = entry.If<std::string>();
        // An entry that is not a string becomes an empty name instead of being dropped, so the
        // count stays true; the caller treats a single empty name as a case of its own.
        names.push_back(name ? *name : std::string());
    }
    return names;
}

} // namespace

Engine::Permissions& AndroidPermissions::Plugin() {
    return Engine::Runtime::Current().GetPlatform().GetPermissions();
}

std::string AndroidPermissions::NormalizePermissionName(std::string_view name) {
    // The prefix counts wherever it stands in the name, so normalising a full name changes
    // nothing, and a short name and its full form lead to the same lookup.
    if (name.find(PERMISSION_PREFIX) != std::string_view::npos) return std::string(name);
    return std::string(PERMISSION_PREFIX) + std::string(name);
}

// The index holds names as the tasks spell them, while the name sought is normalised, so a task
// must be configured with its full name to be found. The result points into permissions and is
// void once that list changes. Before Awake the index is empty and the answer is null.
const AndroidPermissions::PermissionTask* AndroidPermissions::getPermission(std::string_view name) const {
    const auto found = cachePermissions.find(NormalizePermissionName(name));
    if (found == cachePermissions.end() || found->second >= permissions.size()) return nullptr;
    return &permissions[found->second];
}

// Keeps one entry per task, in order: a critical A followed by an optional B gives A and an empty
// string.
std::vector<std::string> AndroidPermissions::getPermissions() const {
    std::vector<std::string> names;
    names.reserve(permissions.size());
    for (const PermissionTask& task : permissions)
        names.push_back(task.isCritical ? task.permission : std::string());
    return names;
}

bool AndroidPermissions::HasPermission(std::string_view name) const {
    return Plugin().HasPermission(NormalizePermissionName(name));
}

bool AndroidPermissions::CanShowPermissionRequest(std::string_view name) const {
    return Plugin().ShouldShowRequestPermission(NormalizePermissionName(name));
}

void AndroidPermissions::requestPermissions(const std::vector<std::string>& names, const std::string& callback) const {
    Plugin().GrantPermission(names, callback);
}

void AndroidPermissions::Request() {
    requestPermissions(getPermissions(), FIRST_REQUEST_CALLBACK);
}

void AndroidPermissions::permissionRequestCallbackFirst(std::string_view data) {
    Engine::Log::Info(fmt::format("permissionRequestCallbackFirst:{}", data));
    const DataTree::MapPtr reply = data.empty() ? nullptr : JSON::JsonDecode(data);
    // Without a readable reply the outcome is unknown, so the system's present state is consulted
    // instead.
    if (!reply) {
        CheckAfterUnreadableReply();
        return;
    }
    const DataTree::Value* result = reply->Find("result");
    const std::string* text = result ? result->If<std::string>() : nullptr;
    if (!text || *text != PERMISSION_GRANTED) {
        const std::vector<std::string> rejects = Rejects(*reply);
        for (const std::string& name : rejects) {
            // A lone empty name does not say what was refused, so the critical permissions are
            // checked directly, with onGranded as the way on.
            if (name.empty() && rejects.size() == 1) {
                VerifyCriticalPermissions(onGranded);
                return;
            }
            const PermissionTask* task = getPermission(name);
            if (!task) continue;
            // Only a critical task with a listener in onAbort stops the start. If an optional B
            // and then a critical A are refused, B is passed over and A is explained; if only B is
            // refused, the loop ends and Granded runs.
            if (task->isCritical && task->onAbort && !task->onAbort->empty()) {
                // Empty target and callback let the task's first listener supply both.
                ShowRequestDescription(*task, {}, {}, false);
                return;
            }
        }
    }
    Granded();
}

void AndroidPermissions::CheckAfterUnreadableReply() {
    for (const PermissionTask& task : permissions) {
        if (!task.isCritical || HasPermission(task.permission)) continue;
        if (!CanShowPermissionRequest(task.permission)) {
            GoToQuit(task.permission);
        } else {
            ShowRequestDescription(task, {}, {}, false);
        }
        // The first missing critical permission settles the matter, so at most one dialog opens
        // per check.
        return;
    }
    Granded();
}

void AndroidPermissions::VerifyCriticalPermissions(const std::function<void()>& callback) {
    for (const PermissionTask& task : permissions) {
        // A missing permission that can still be requested does not stop the check, since the
        // callback may be the very request for it.
        if (!task.isCritical || HasPermission(task.permission) || CanShowPermissionRequest(task.permission)) continue;
        GoToQuit(task.permission);
        return;
    }
    if (callback) callback();
}

void AndroidPermissions::ShowRequestDescription(const PermissionTask& task, const std::string& target,
                                                const std::string& callback, bool isRepeate) const {
    // A null onAbort means no dialog at all, while an empty one still allows a dialog that uses
    // the caller's target and callback.
    if (!task.onAbort) {
        Engine::Log::Warning("Permission Task has no callback");
        return;
    }
    const MessageListener* listener = task.onAbort->empty() ? nullptr : &task.onAbort->front();
    // Target and callback are chosen separately, and a non-empty argument wins: a given target
    // with an empty callback is joined with the first listener's method.
    Engine::Permissions::Dialog dialog{
        .title = Term(task.titleTerm),
        .message = Term(isRepeate ? task.secondeMessageTerm : task.messageTerm),
        .button = Term(task.buttonTerm),
        .target = !target.empty() || !listener ? target : listener->target,
        .callback = !callback.empty() || !listener ? callback : listener->method,
        .permission = task.permission,
    };
    Plugin().ShowDialog(std::move(dialog));
}

void AndroidPermissions::ShowRequestDescription(std::string_view permission, const std::string& target,
                                                const std::string& callback, bool isRepeate) const {
    if (const PermissionTask* task = getPermission(permission))
        ShowRequestDescription(*task, target, callback, isRepeate);
}

// The task may be unknown, in which case the general message is used. Only the message can be the
// task's own; title and button are the general ones. The dialog answers to this object, where
// ToQuit is registered.
void AndroidPermissions::GoToQuit(std::string_view permission) const {
    const PermissionTask* task = getPermission(permission);
    const bool ownMessage = task && !task->secondeMessageTerm.empty();
    Plugin().ShowDialog({
        .title = Term(c_TitleTerm),
        .message = Term(ownMessage ? task->secondeMessageTerm : c_MessageTerm),
        .button = Term(c_ButtonTerm),
        .target = GetObject().Name(),
        .callback = QUIT_CALLBACK,
        .permission = std::string(permission),
    });
}

void AndroidPermissions::ToQuit(std::string_view /*permission*/) const {
    OpenSettings(true);
}

void AndroidPermissions::OpenSettings(bool exit) const {
    Plugin().OpenSettings(exit);
}

void AndroidPermissions::Success() {
    if (onSuccess) onSuccess();
}

void AndroidPermissions::Granded() {
    if (onGranded) onGranded();
}

void AndroidPermissions::Decline(std::string_view permission) const {
    const PermissionTask* task = getPermission(permission);
    if (task && task->onDecline) task->onDecline();
}

// Replaces the whole onGranded slot, so Success, and with it onSuccess, no longer runs on a grant.
// It has to be called after Awake, which sets the slot anew.
AndroidPermissions& AndroidPermissions::AddSuccessCallback(std::function<void()> callback) {
    onGranded = std::move(callback);
    return *this;
}

void AndroidPermissions::ReceiveMessages() {
    const Engine::Handle<AndroidPermissions> self(this);
    ReceiveMessage(FIRST_REQUEST_CALLBACK, [self](std::string_view data) {
        if (self) self->permissionRequestCallbackFirst(data);
    });
    ReceiveMessage(QUIT_CALLBACK, [self](std::string_view permission) {
        if (self) self->ToQuit(permission);
    });
    // What an explanation's button may lead back to: the start-up check and request, once more.
    ReceiveMessage("VerifyCriticalPermissions", [self](std::string_view) {
        if (self) self->VerifyCriticalPermissions(Engine::Bind(self.Get(), &AndroidPermissions::Request));
    });
}

void AndroidPermissions::Awake() {
    if (instance) {
        // A second instance switches itself off before it registers anything or takes over the
        // plugin's callback object.
        SetEnabled(false);
        Engine::Log::Warning("AndroidPermissions already instatiate");
        return;
    }
    instance = this;
    // The slot, the index, the object name and the messages must all be ready before the check in
    // the last line, which may open a dialog or send the request.
    onGranded = Engine::Bind(this, &AndroidPermissions::Success);
    cachePermissions.clear();
    for (std::size_t i = 0; i < permissions.size(); ++i)
        cachePermissions.emplace(permissions[i].permission, i);
    Plugin().callbackObjectName = GetObject().Name();
    ReceiveMessages();
    VerifyCriticalPermissions(Engine::Bind(this, &AndroidPermissions::Request));
}

void AndroidPermissions::OnDestroy() {
    // An instance turned away in Awake must not clear the entry of the first one.
    if (instance == this) instance = Engine::Handle<AndroidPermissions>();
}

} // namespace BookStore
