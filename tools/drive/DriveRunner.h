#pragma once

#include "DriveScript.h"
#include "DriveState.h"
#include "engine/core/Event.h"
#include "engine/platform/Permissions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class HeadlessPlatform;
class Runtime;
class WavWriter;
} // namespace Engine

// Runs a drive script against the real engine on the headless platform: a stepped clock of 1/60 s, injected input
// through the pointer path, real GL and the clocked mixer. A mode sets up the scenes; the runner reads the script
// line by line (from a pipe, as the lines arrive), acts on each, and quits the engine after the last one.
//
// Every line that hands the app an event runs the frames that deliver it: a tap is a press frame and a release
// frame, a drag a press frame, one frame per step of the movement and a release frame; `type`, `tilt`, `pause`,
// `resume`, `offline` and `online` run one frame.
class DriveRunner {
public:
    static constexpr int EXIT_DONE = 0;
    static constexpr int EXIT_LINE_FAILED = 1;
    static constexpr int EXIT_BAD_USAGE = 2;
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    struct Settings {
        glm::ivec2 screenSize{1280, 720};
        std::uint64_t seed = 1;
        std::filesystem::path home; // empty: a new temporary folder, removed afterwards
        // How the user answers the system's permission requests; every permission not named is granted.
        std::vector<std::pair<std::string, Engine::Permissions::Answer>> permissions;
    };

    // What the runner drives. `setUp` runs once the engine is open, before the first line: it registers and loads
    // the scenes, replaces the state keys it knows and may set the page hook. It returns false, after logging why,
    // when the app cannot start; the run then fails before the first line.
    struct Mode {
        std::string name;
        std::function<bool(DriveRunner&)> setUp;
    };

    // `page N` goes here; false when the page could not be switched to.
    using PageHook = std::function<bool(int page)>;
    // `popup ID` and `popup close` go here (none: close); false when nothing could be opened or closed.
    using PopupHook = std::function<bool(std::optional<int> sceneId)>;

    explicit DriveRunner(Settings settings);
    DriveRunner(const DriveRunner&) = delete;
    DriveRunner& operator=(const DriveRunner&) = delete;
    ~DriveRunner();

    // Opens the engine, sets the mode up, runs the script and quits. `out` gets the state lines and nothing else;
    // `errors` gets the failing line's number and reason. Returns EXIT_DONE or EXIT_LINE_FAILED.
    int Run(const Mode& mode, std::istream& script, std::ostream& out, std::ostream& errors);

    // For modes, while Run runs.
    [[nodiscard]] DriveState& State() { return state_; }
    void SetPageHook(PageHook hook) { pageHook_ = std::move(hook); }
    void SetPopupHook(PopupHook hook) { popupHook_ = std::move(hook); }
    [[nodiscard]] Engine::HeadlessPlatform& Platform() { return *platform_; }
    [[nodiscard]] Engine::Runtime& Runtime() { return *runtime_; }

private:
    // Why a line failed; none when it did what it says.
    using Outcome = std::optional<std::string>;

    bool Open(const Mode& mode, std::ostream& errors);
    void ProvideOwnState();
    int RunLines(std::istream& script, std::ostream& out, std::ostream& errors);
    void Close();

    Outcome Do(const DriveCommands::Wait& wait);
    Outcome Do(const DriveCommands::Until& until);
    Outcome Do(const DriveCommands::Expect& expect);
    Outcome Do(const DriveCommands::TapPoint& tap);
    Outcome Do(const DriveCommands::TapName& tap);
    Outcome Do(const DriveCommands::Drag& drag);
    Outcome Do(const DriveCommands::Type& type);
    Outcome Do(const DriveCommands::Back& back);
    Outcome Do(const DriveCommands::Tilt& tilt);
    Outcome Do(const DriveCommands::System& system);
    Outcome Do(const DriveCommands::Reach& reach);
    Outcome Do(const DriveCommands::Page& page);
    Outcome Do(const DriveCommands::Popup& popup);
    Outcome Do(const DriveCommands::Shot& shot);
    Outcome Do(const DriveCommands::Record& record);
    Outcome Do(const DriveCommands::State& state);

    // Runs frames while the engine runs; false when it has quit before they were all run.
    bool Frames(long long count);
    // A press and a release, a frame each, at a point in screen pixels.
    Outcome Tap(glm::vec2 pixel);
    [[nodiscard]] glm::vec2 ToPixels(glm::vec2 fraction) const;
    [[nodiscard]] std::optional<std::string> Differs(const std::string& key, const nlohmann::json& wanted) const;

    Settings settings_;
    DriveState state_;
    PageHook pageHook_;
    PopupHook popupHook_;
    std::ostream* out_ = nullptr;
    int line_ = 0; // of the script, from 1
    Engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::vector<std::string> errorLines_;
    Engine::Connection logConnection_;
    struct Recording;
    std::vector<std::unique_ptr<Recording>> recordings_;
};
