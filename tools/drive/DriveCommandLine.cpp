/*
 * Turns the program's arguments into a DriveOptions, or into an exit code when there is nothing to
 * run. CLI11 first gathers the values, mostly into plain local strings, and makes the checks it
 * can express. The two helpers then check the texts of the size and the permissions, and the
 * options are filled from what passed. Whatever is refused is explained on the given error stream
 * and ends in DriveRunner::EXIT_BAD_USAGE.
 */
#include "DriveCommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>

namespace {

// "1280x720" to a size of at least one pixel a side and at most MAX_SIDE.
std::optional<glm::ivec2> ScreenSize(std::string_view text) {
    // The first x splits the text, so "1x2x3" leaves "2x3" as the second side, which is refused
    // below because the number ends before the text does.
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    glm::ivec2 size{};
    const std::string_view sides[] = {text.substr(0, cross), text.substr(cross + 1)};
    for (int axis = 0; axis < 2; ++axis) {
        const std::string_view side = sides[axis];
        // from_chars skips no spaces and stops at the first character that is no digit, so
        // comparing `end` refuses "720p". A number too large for an int sets `error`, while "-5"
        // is read and falls to the range check.
        const auto [end, error] = std::from_chars(side.data(), side.data() + side.size(), size[axis]);
        if (side.empty() || error != std::errc{} || end != side.data() + side.size()) return std::nullopt;
        if (size[axis] < 1 || size[axis] > DriveCommandLine::MAX_SIDE) return std::nullopt;
    }
    return size;
}

// "NAME=ANSWER": how the user answers the system's requests for that permission.
std::optional<std::pair<std::string, Engine::Permissions::Answer>> PermissionAnswer(std::string_view text) {
    using Answer = Engine::Permissions::Answer;
    // The last equals sign splits, so a name may hold one itself: "a=b=grant" is the name "a=b"
    // with the answer "grant". An empty name is refused here, an empty answer by matching none of
    // the words.
    const std::size_t equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    const std::string_view word = text.substr(equals + 1);
    std::optional<Answer> answer;
    if (word == "grant") answer = Answer::Grant;
    if (word == "refuse") answer = Answer::Refuse;
    if (word == "forever") answer = Answer::RefuseForGood;
    if (!answer) return std::nullopt;
    return std::pair{std::string(text.substr(0, equals)), *answer};
}

} // namespace

std::variant<DriveOptions, int> DriveCommandLine::Parse(int argc, const char* const* argv, std::ostream& errors) {
    DriveOptions options;
    std::string book, locale, size = "1280x720", home, script;
    std::vector<std::string> permissions;
    CLI::App cli("Runs the app or the player headless under a script, and prints its state on request.", "drive");
    // A web address is the player's to try; a folder must exist.
    const CLI::Validator address(
        [](const std::string& value) {
            // CLI11 takes an empty string from a validator as a pass and any other text as the
            // reason for refusal.
            return value.starts_with("http://") || value.starts_with("https://") ? std::string()
                                                                                 : std::string("not a web address");
        },
        "URL");
    auto* bookOption = cli.add_option("--book", book, "a book folder, or its web address, to load into the player")
                           ->check(CLI::ExistingDirectory | address);
    auto* localeOption = cli.add_option("--locale", locale, "the language to read the book in")->needs(bookOption);
    auto* appOption = cli.add_flag("--app", options.app, "the whole app, as storyshelf starts");
    bookOption->excludes(appOption);
    cli.add_option("--size", size, "screen size in pixels, WxH")->capture_default_str();
    cli.add_option("--seed", options.settings.seed, "random seed")->capture_default_str();
    cli.add_option("--home", home, "folder of the data and cache (default: a new temporary folder)");
    // One value for each --permission: a vector option would otherwise go on taking arguments, and
    // in "--permission NAME=grant SCRIPT" it would swallow the script.
    cli.add_option("--permission", permissions,
                   "how the user answers the request for a permission: NAME=grant, NAME=refuse, or NAME=forever "
                   "(refused, and not to be asked again); the others are granted")
        ->allow_extra_args(false);
    cli.add_option("SCRIPT", script, "script file (default: standard input)")->check(CLI::ExistingFile);
    try {
        cli.parse(argc, argv);
        // Thrown inside the try so that it is reported like CLI11's own errors. --help leaves
        // parse() by an exception before this check, so it works without a mode.
        if (!options.app && bookOption->count() == 0) throw CLI::RequiredError("--book or --app");
    } catch (const CLI::ParseError& error) {
        // Prints the help or the error and gives 0 for help; CLI11's various other codes are
        // folded into one.
        const int code = cli.exit(error, errors, errors);
        return code == 0 ? 0 : DriveRunner::EXIT_BAD_USAGE;
    }
    const auto screen = ScreenSize(size);
    if (!screen) {
        errors << "drive: --size takes WIDTHxHEIGHT in pixels, each from 1 to " << MAX_SIDE << ", not " << size << '\n';
        return DriveRunner::EXIT_BAD_USAGE;
    }
    options.settings.screenSize = *screen;
    for (const std::string& permission : permissions) {
        const auto answer = PermissionAnswer(permission);
        if (!answer) {
            errors << "drive: --permission takes NAME=grant, NAME=refuse or NAME=forever, not " << permission << '\n';
            return DriveRunner::EXIT_BAD_USAGE;
        }
        options.settings.permissions.push_back(*answer);
    }
    // The count tells whether an option was given at all, so an empty --locale still counts as
    // given, whereas an empty --home or script is the same as none.
    if (bookOption->count() > 0) options.book = book;
    if (localeOption->count() > 0) options.locale = locale;
    if (!home.empty()) options.settings.home = home;
    if (!script.empty()) options.script = script;
    return options;
}
