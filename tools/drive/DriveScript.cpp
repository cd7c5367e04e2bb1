/*
 * Turns one line of a drive script into a typed command, or into a message saying why the line is
 * wrong. Parse splits the line into words, looks the first one up in a fixed table and hands that
 * entry's parser the remaining words plus the raw text after the command. The parsers build on
 * small helpers that return nullopt for bad input and leave the wording of the error to their
 * caller. No command is run here and nothing is remembered between lines, so a line's meaning
 * depends on that line alone.
 */
#include "DriveScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <vector>

namespace {

using Words = std::vector<std::string_view>;
using Parsed = DriveScript::Parsed;

// Line ends count as blanks, so a line that still carries its "\r\n" splits into the same words as
// one without.
constexpr std::string_view BLANKS = " \t\r\n";

// The words are views into `line`, not copies: they last only as long as the caller's buffer, and
// Parse uses their addresses to find where the command word ends in the line.
Words SplitWords(std::string_view line) {
    Words words;
    std::size_t at = line.find_first_not_of(BLANKS);
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(BLANKS, at);
        words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(BLANKS, end);
    }
    return words;
}

Parsed Fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

// from_chars must consume the whole word, so "1.5s" fails at the "s". It also reads "inf" and
// "nan" as numbers, which is why the finite test is needed.
std::optional<double> Number(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> Seconds(std::string_view word) {
    const auto value = Number(word);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// Both ends are allowed. The range is checked on the double before narrowing: 1.00000001 is
// refused, although as a float it would round to 1.
std::optional<float> Fraction(std::string_view word) {
    const auto value = Number(word);
    if (!value || *value < 0 || *value > 1) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<glm::vec2> Point(std::string_view x, std::string_view y) {
    const auto fx = Fraction(x);
    const auto fy = Fraction(y);
    if (!fx || !fy) return std::nullopt;
    return glm::vec2(*fx, *fy);
}

// The `false` turns exceptions off, so a syntax error comes back as a discarded value. A string
// must keep its JSON quotes: "menu" with them parses, the bare word menu does not.
std::optional<nlohmann::json> Json(std::string_view word) {
    auto value = nlohmann::json::parse(word, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// What each command makes of the words after it (and, for `type`, of the rest of the line).
struct CommandParser {
    std::string_view name;
    std::function<Parsed(const Words& args, std::string_view rest)> parse;
};

Parsed ParseWait(const Words& args, std::string_view /*rest*/) {
    if (args.size() != 1) return Fail("usage: wait SECONDS");
    const auto seconds = Seconds(args[0]);
    if (!seconds) return Fail("wait needs a number of seconds, not " + std::string(args[0]));
    return {DriveCommands::Wait{*seconds}, {}};
}

Parsed ParseUntil(const Words& args, std::string_view /*rest*/) {
    if (args.size() != 2 && args.size() != 3) return Fail("usage: until KEY JSON [SECONDS]");
    auto value = Json(args[1]);
    if (!value) return Fail("until: " + std::string(args[1]) + " is not JSON");
    double seconds = DriveScript::DEFAULT_UNTIL_SECONDS;
    if (args.size() == 3) {
        const auto given = Seconds(args[2]);
        if (!given) return Fail("until needs a number of seconds, not " + std::string(args[2]));
        seconds = *given;
    }
    return {DriveCommands::Until{std::string(args[0]), std::move(*value), seconds}, {}};
}

Parsed ParseExpect(const Words& args, std::string_view /*rest*/) {
    if (args.size() != 2) return Fail("usage: expect KEY JSON");
    auto value = Json(args[1]);
    if (!value) return Fail("expect: " + std::string(args[1]) + " is not JSON");
    return {DriveCommands::Expect{std::string(args[0]), std::move(*value)}, {}};
}

// The number of words picks the form. One word is a name even when it looks like a number, so `tap
// 0.5` asks for an object called 0.5, and a name with a space in it cannot be given.
Parsed ParseTap(const Words& args, std::string_view /*rest*/) {
    if (args.size() == 1) return {DriveCommands::TapName{std::string(args[0])}, {}};
    if (args.size() != 2) return Fail("usage: tap X Y, or tap NAME");
    const auto point = Point(args[0], args[1]);
    if (!point) return Fail("tap needs a point of fractions of the screen, from 0 to 1");
    return {DriveCommands::TapPoint{*point}, {}};
}

Parsed ParseDrag(const Words& args, std::string_view /*rest*/) {
    // Coordinate pairs plus one time make an odd count, and two points are the least a drag can
    // have: 2 * 2 + 1 = 5. Six words would leave a coordinate without its partner.
    if (args.size() < 5 || args.size() % 2 == 0) return Fail("usage: drag X1 Y1 X2 Y2 [X3 Y3 ...] SECONDS");
    std::vector<glm::vec2> points;
    // The bound stops short of the last word, which is the time: with 5 words, i takes 0 and 2,
    // and word 4 is left for Seconds.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const auto point = Point(args[i], args[i + 1]);
        if (!point) return Fail("drag needs points of fractions of the screen, from 0 to 1");
        points.push_back(*point);
    }
    const auto seconds = Seconds(args.back());
    if (!seconds) return Fail("drag needs a number of seconds, not " + std::string(args.back()));
    return {DriveCommands::Drag{std::move(points), *seconds}, {}};
}

// `args` only shows whether there is anything to type. The text comes from `rest`, because the
// split words have lost the spacing between them.
Parsed ParseType(const Words& args, std::string_view rest) {
    if (args.empty()) return Fail("usage: type TEXT");
    return {DriveCommands::Type{std::string(rest)}, {}};
}

Parsed ParseTilt(const Words& args, std::string_view /*rest*/) {
    if (args.size() != 3) return Fail("usage: tilt X Y Z");
    glm::vec3 acceleration{};
    for (int axis = 0; axis < 3; ++axis) {
        const auto value = Number(args[static_cast<std::size_t>(axis)]);
        if (!value) return Fail("tilt needs three numbers, not " + std::string(args[static_cast<std::size_t>(axis)]));
        acceleration[axis] = static_cast<float>(*value);
    }
    return {DriveCommands::Tilt{acceleration}, {}};
}

Parsed ParsePage(const Words& args, std::string_view /*rest*/) {
    int index = 0;
    if (args.size() != 1) return Fail("usage: page N");
    const std::string_view word = args[0];
    // "2.5" stops at the point and fails, and a value too large for int gives an error instead of
    // wrapping. Negative numbers pass.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), index);
    if (error != std::errc{} || end != word.data() + word.size()) return Fail("page needs a whole number");
    return {DriveCommands::Page{index}, {}};
}

Parsed ParsePopup(const Words& args, std::string_view /*rest*/) {
    if (args.size() != 1) return Fail("usage: popup ID, or popup close");
    // An absent id is what means close, so no number has to be set aside for it.
    if (args[0] == "close") return {DriveCommands::Popup{std::nullopt}, {}};
    int id = 0;
    const std::string_view word = args[0];
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc{} || end != word.data() + word.size()) return Fail("popup needs a scene id or close");
    return {DriveCommands::Popup{id}, {}};
}

// The extension is compared exactly, case included: `shot a.PNG` is refused. A file name with a
// space counts as two words and gets the usage message.
template <typename Made>
Parsed ParseFile(const Words& args, std::string_view command, std::string_view extension) {
    if (args.size() != 1) return Fail(fmt::format("usage: {} FILE{}", command, extension));
    const std::filesystem::path file(args[0]);
    if (file.extension() != extension) return Fail(fmt::format("{} writes a {} file", command, extension));
    return {Made{file}, {}};
}

// The closure holds `command` as a view, so pass a literal or other text that outlives the table.
template <typename Made>
std::function<Parsed(const Words&, std::string_view)> Bare(std::string_view command, Made made) {
    return [command, made](const Words& args, std::string_view /*rest*/) -> Parsed {
        if (!args.empty()) return Fail(fmt::format("{} takes nothing after it", command));
        return {made, {}};
    };
}

// The size is part of the type, so a new command means raising 17 in both places. Too small a
// number does not compile; too large a one leaves entries with an empty name, which no word
// matches.
const std::array<CommandParser, 17>& Parsers() {
    static const std::array<CommandParser, 17> parsers{{
        {"wait", ParseWait},
        {"until", ParseUntil},
        {"expect", ParseExpect},
        {"tap", ParseTap},
        {"drag", ParseDrag},
        {"type", ParseType},
        {"back", Bare("back", DriveCommands::Back{})},
        {"tilt", ParseTilt},
        {"pause", Bare("pause", DriveCommands::System{Engine::SystemEvent::Kind::Pause})},
        {"resume", Bare("resume", DriveCommands::System{Engine::SystemEvent::Kind::Resume})},
        {"offline", Bare("offline", DriveCommands::Reach{false})},
        {"online", Bare("online", DriveCommands::Reach{true})},
        {"page", ParsePage},
        {"popup", ParsePopup},
        {"shot",
         [](const Words& args, std::string_view) { return ParseFile<DriveCommands::Shot>(args, "shot", ".png"); }},
        {"record",
         [](const Words& args, std::string_view) { return ParseFile<DriveCommands::Record>(args, "record", ".wav"); }},
        {"state", Bare("state", DriveCommands::State{})},
    }};
    return parsers;
}

} // namespace

// The command word must match exactly, case included. A blank line gives neither a command nor an
// error, so callers have to look at `error` to tell it from a wrong line.
DriveScript::Parsed DriveScript::Parse(std::string_view line) {
    const Words words = SplitWords(line);
    if (words.empty()) return {};
    const std::string_view name = words.front();
    for (const auto& parser : Parsers()) {
        if (parser.name != name) continue;
        // The rest keeps its inner spaces: `type` sends it as it stands, less the one space after the command.
        std::string_view rest = line.substr(static_cast<std::size_t>(name.data() + name.size() - line.data()));
        // With two spaces after `type`, one is removed here and the other is typed. When the
        // command ends the line, `rest` is already empty.
        if (!rest.empty()) rest.remove_prefix(1);
        // Only line ends go; trailing spaces and tabs remain part of the text.
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
            rest.remove_suffix(1);
        return parser.parse(Words(words.begin() + 1, words.end()), rest);
    }
    return Fail("unknown command " + std::string(name));
}
