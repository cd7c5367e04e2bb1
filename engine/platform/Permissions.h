#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The device's runtime-permission plugin: the few calls the app makes, and the replies that it sends back. A request
// is answered later, not inside the call: the plugin posts the named callback to the object whose name is in
// `callbackObjectName` (Runtime::PostMessage), with the reply as the one argument, a JSON object text:
// {"result":"PERMISSION_GRANTED"} when everything asked was granted, else {"result":"PERMISSION_DENIED",
// "rejects":[names]}. Empty names in a request are skipped.
//
// Linux has no runtime permissions: every permission asked is granted, and the plugin's dialog is drawn by the app
// through the presenter it registers. A test scripts refusals and replies. Main thread only.
class Permissions {
public:
    static constexpr std::string_view GRANTED = "PERMISSION_GRANTED";
    static constexpr std::string_view DENIED = "PERMISSION_DENIED";

    // How the user answers the system's request for a permission.
    enum class Answer : std::uint8_t {
        Grant,
        Refuse,        // refused this time; the request may be shown again
        RefuseForGood, // refused with "don't ask again": later requests are refused without being shown
    };

    // The plugin's explanation dialog. Its one button posts `callback` to the object named `target`, with the
    // permission name as the argument.
    struct Dialog {
        std::string title;
        std::string message;
        std::string button;
        std::string target;
        std::string callback;
        std::string permission;
    };
    // Shows a dialog; `press` is what its button does. A dialog shown while another is up replaces it.
    using DialogPresenter = std::function<void(const Dialog& dialog, std::function<void()> press)>;

    // The object that request replies go to.
    std::string callbackObjectName;

    void GrantPermission(const std::vector<std::string>& permissions, const std::string& callback);
    [[nodiscard]] bool HasPermission(std::string_view permission) const;
    // False once the user has refused for good: the system request can no longer be shown.
    [[nodiscard]] bool ShouldShowRequestPermission(std::string_view permission) const;
    // Without a presenter the dialog cannot be shown; a warning says so.
    void ShowDialog(Dialog dialog);
    // Opens the app's page of the system settings; with `exit`, the app closes as well.
    void OpenSettings(bool exit);

    void SetDialogPresenter(DialogPresenter presenter) { presenter_ = std::move(presenter); }

    // For tests and the drive tool. The user's answer to every later request of the permission.
    void Script(std::string permission, Answer answer);
    // The next request is answered with this text as it stands, whatever was asked; one text a request.
    void ScriptReply(std::string reply);
    // Every request made, its names as asked, oldest first.
    [[nodiscard]] const std::vector<std::vector<std::string>>& Requests() const { return requests_; }
    [[nodiscard]] int SettingsOpened() const { return settingsOpened_; }

private:
    struct State {
        bool granted = false;
        bool blocked = false;
        std::optional<Answer> answer;
    };
    [[nodiscard]] std::string Reply(const std::vector<std::string>& permissions);

    std::map<std::string, State, std::less<>> states_;
    std::deque<std::string> replies_;
    std::vector<std::vector<std::string>> requests_;
    DialogPresenter presenter_;
    int settingsOpened_ = 0;
};

} // namespace Engine
