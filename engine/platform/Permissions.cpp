/*
 * Answers permission requests from scripted state, with no system dialog, and posts each result as
 * a message to the callback object. A request takes the oldest queued raw reply if there is one;
 * otherwise Reply builds JSON from the state kept per permission and updates it. The queries read
 * that same state, so they reflect the replies built so far.
 */
#include "engine/platform/Permissions.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <fmt/format.h>
#include <utility>

namespace Engine {
namespace {

// A JSON string literal of the text; permission names are the app's own, but a reply must stay well formed.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += fmt::format("\\u{:04x}", byte);
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

} // namespace

void Permissions::GrantPermission(const std::vector<std::string>& permissions, const std::string& callback) {
    requests_.push_back(permissions);
    std::string reply;
    if (replies_.empty()) {
        reply = Reply(permissions);
    } else {
        // A queued reply is passed on as it stands and leaves the permission states unchanged.
        reply = std::move(replies_.front());
        replies_.pop_front();
    }
    Runtime::Current().PostMessage(callbackObjectName, callback, std::move(reply));
}

std::string Permissions::Reply(const std::vector<std::string>& permissions) {
    std::string rejects;
    for (const std::string& permission : permissions) {
        if (permission.empty()) continue;
        State& state = states_[permission];
        // A block outranks any scripted answer, so scripting Grant after a refusal for good still
        // refuses. Without a script the answer is Grant.
        const Permissions::Answer answer = state.blocked ? Answer::RefuseForGood : state.answer.value_or(Answer::Grant);
        state.granted = answer == Answer::Grant;
        state.blocked = answer == Answer::RefuseForGood;
        if (state.granted) continue;
        rejects += (rejects.empty() ? "" : ",") + Quoted(permission);
    }
    // One refusal makes the whole result DENIED, with only the refused names listed; an empty list
    // counts as granted.
    if (rejects.empty()) return fmt::format(R"({{"result":{}}})", Quoted(GRANTED));
    return fmt::format(R"({{"result":{},"rejects":[{}]}})", Quoted(DENIED), rejects);
}

bool Permissions::HasPermission(std::string_view permission) const {
    const auto found = states_.find(permission);
    return found != states_.end() && found->second.granted;
}

// True for a permission never asked about; only a refusal for good turns it false.
bool Permissions::ShouldShowRequestPermission(std::string_view permission) const {
    const auto found = states_.find(permission);
    return found == states_.end() || !found->second.blocked;
}

void Permissions::ShowDialog(Dialog dialog) {
    if (!presenter_) {
        Log::Warning(fmt::format("The permission dialog for {} has nowhere to show", dialog.permission));
        return;
    }
    // Copies the three strings, so the presenter may keep the press and run it after the dialog is
    // gone.
    auto press = [target = dialog.target, callback = dialog.callback, permission = dialog.permission] {
        Runtime::Current().PostMessage(target, callback, permission);
    };
    presenter_(dialog, std::move(press));
}

void Permissions::OpenSettings(bool exit) {
    ++settingsOpened_;
    Log::Info(fmt::format("The app's settings page was asked for{}", exit ? ", and the app closes" : ""));
    if (exit) Runtime::Current().Quit();
}

// Changes only the answer to later requests; what HasPermission reports stays until Reply runs.
void Permissions::Script(std::string permission, Permissions::Answer answer) {
    states_[std::move(permission)].answer = answer;
}

void Permissions::ScriptReply(std::string reply) {
    replies_.push_back(std::move(reply));
}

} // namespace Engine
