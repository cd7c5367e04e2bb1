#pragma once

#include "engine/platform/Input.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One line of a drive script, decoded. Points are fractions of the screen with (0, 0) at the top left; times are
// seconds of stepped game time.
namespace DriveCommands {

struct Wait {
    double seconds;
};
struct Until {
    std::string key;
    nlohmann::json value;
    double seconds;
};
struct Expect {
    std::string key;
    nlohmann::json value;
};
struct TapPoint {
    glm::vec2 point;
};
struct TapName {
    std::string name;
};
// Presses at the first point, moves through the others, an equal share of the time to each stretch, and releases
// at the last.
struct Drag {
    std::vector<glm::vec2> points;
    double seconds;
};
struct Type {
    std::string text;
};
struct Back {};
struct Tilt {
    glm::vec3 acceleration;
};
// pause, resume: what the system reports when the app leaves or returns to the screen.
struct System {
    Engine::SystemEvent::Kind kind;
};
// offline, online.
struct Reach {
    bool online;
};
struct Page {
    int index;
};
// popup ID opens the popup scene of that id; popup close closes the open one.
struct Popup {
    std::optional<int> sceneId;
};
struct Shot {
    std::filesystem::path file;
};
struct Record {
    std::filesystem::path file;
};
struct State {};

} // namespace DriveCommands

using DriveCommand =
    std::variant<DriveCommands::Wait, DriveCommands::Until, DriveCommands::Expect, DriveCommands::TapPoint,
                 DriveCommands::TapName, DriveCommands::Drag, DriveCommands::Type, DriveCommands::Back,
                 DriveCommands::Tilt, DriveCommands::System, DriveCommands::Reach, DriveCommands::Page,
                 DriveCommands::Popup, DriveCommands::Shot, DriveCommands::Record, DriveCommands::State>;

// Decodes script lines. Words are separated by spaces or tabs; JSON in a line holds no spaces; `type` takes the rest
// of the line as it stands.
class DriveScript {
public:
    static constexpr double DEFAULT_UNTIL_SECONDS = 30.0;

    struct Parsed {
        std::optional<DriveCommand> command; // none for a blank line, or when the line is wrong
        std::string error;                   // why the line is wrong; empty when it is not
    };

    [[nodiscard]] static Parsed Parse(std::string_view line);
};
