/*
 * Checks the two ways into the drive tool: the decoder that turns one script line into a command
 * variant, and the reader that turns a command line into options or an exit code. Both are called
 * directly and their results compared, so no command is run here. Decoded and Usage reduce a parse
 * result to the one value that a check needs.
 */
#include "DriveScript.h"

#include "DriveCommandLine.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The command of a line that must decode; a line that does not fails the test and reads as `state`.
DriveCommand Decoded(std::string_view line) {
    const auto parsed = DriveScript::Parse(line);
    if (!parsed.command) ADD_FAILURE() << line << ": " << parsed.error;
    // After a line that did not decode the test goes on with State; std::get for another kind then
    // throws std::bad_variant_access, which also ends the test as failed.
    return parsed.command.value_or(DriveCommands::State{});
}

TEST(DriveScript, DecodesEveryKindOfLine) {
    const auto until = std::get<DriveCommands::Until>(Decoded("until  idle true"));
    EXPECT_EQ(until.key, "idle");
    EXPECT_EQ(until.value, true);
    EXPECT_EQ(until.seconds, DriveScript::DEFAULT_UNTIL_SECONDS);
    // Between words a run of spaces counts as one, as in the "until" line above, but the text of
    // "type" keeps its inner spaces and loses only the carriage return at its end.
    EXPECT_EQ(std::get<DriveCommands::Type>(Decoded("type Hello,  big world\r")).text, "Hello,  big world");
    EXPECT_EQ(std::get<DriveCommands::Drag>(Decoded("drag 0 1 0.5 0.25 2")).points,
              (std::vector<glm::vec2>{{0.0F, 1.0F}, {0.5F, 0.25F}}));
    // The last number is the duration and the ones before it are pairs: seven numbers make three
    // points and 0.3 seconds, five make two points.
    const auto through = std::get<DriveCommands::Drag>(Decoded("drag 0 1 0 0.5 1 0.5 0.3"));
    EXPECT_EQ(through.points.size(), 3U);
    EXPECT_EQ(through.points[2], glm::vec2(1.0F, 0.5F));
    EXPECT_DOUBLE_EQ(through.seconds, 0.3);
    EXPECT_EQ(std::get<DriveCommands::TapName>(Decoded("tap book-cat")).name, "book-cat");

    for (const char* line :
         {"wait 1.5", "expect shelf [\"a\",\"b\"]", "tap 0.5 0.5", "back", "tilt 0 -1 0.5", "pause", "resume",
          "offline", "online", "page -1", "popup 4", "popup close", "shot a.png", "record b.wav", "state"})
        EXPECT_TRUE(DriveScript::Parse(line).command) << line << ": " << DriveScript::Parse(line).error;

    // A blank line gives neither a command nor an error, which tells it apart from a wrong line,
    // whose error must not be empty.
    const auto blank = DriveScript::Parse("   \t");
    EXPECT_FALSE(blank.command);
    EXPECT_EQ(blank.error, "");
}

TEST(DriveScript, RefusesWrongLines) {
    // The drag lines fail by their count: four or six numbers leave no single one for the seconds
    // once the points are paired.
    for (const char* line : {"jump",           "wait",
                             "wait -1",        "wait 1s",
                             "wait nan",       "until idle",
                             "until idle tru", "until idle true -2",
                             "expect idle",    "expect idle true 3",
                             "tap 1.5 0",      "tap 0 0 0",
                             "drag 0 0 1 1",   "drag 0 0 1 1 0.5 1",
                             "type",           "back now",
                             "tilt 1 2",       "page 1.5",
                             "shot a.jpg",     "popup",
                             "popup open",     "record b",
                             "state now"}) {
        const auto parsed = DriveScript::Parse(line);
        EXPECT_FALSE(parsed.command) << line;
        EXPECT_NE(parsed.error, "") << line;
    }
}

// The exit code of a command line, or -1 when it parses.
int Usage(std::vector<const char*> args, std::string* said = nullptr) {
    // Callers pass only the options; the program's name goes first, where argv has it.
    args.insert(args.begin(), "drive");
    std::ostringstream errors;
    const auto parsed = DriveCommandLine::Parse(static_cast<int>(args.size()), args.data(), errors);
    if (said) *said = errors.str();
    if (const int* exit = std::get_if<int>(&parsed)) return *exit;
    return -1;
}

TEST(DriveCommandLine, ReadsTheOptions) {
    const char* args[] = {"drive", "--app", "--size", "320x200", "--seed", "7", "--home", "/tmp/somewhere"};
    std::ostringstream errors;
    const auto parsed = DriveCommandLine::Parse(8, args, errors);
    ASSERT_TRUE(std::holds_alternative<DriveOptions>(parsed)) << errors.str();
    const auto& options = std::get<DriveOptions>(parsed);
    EXPECT_TRUE(options.app);
    EXPECT_FALSE(options.book);
    EXPECT_EQ(options.settings.screenSize, glm::ivec2(320, 200));
    EXPECT_EQ(options.settings.seed, 7U);
    EXPECT_EQ(options.settings.home, "/tmp/somewhere");
    EXPECT_FALSE(options.script);
    // The folder must exist, so "/" will do, and --locale is accepted beside --book but refused
    // beside --app below.
    EXPECT_EQ(Usage({"--book", "/", "--locale", "ru"}), -1);
}

TEST(DriveCommandLine, BadUsageExitsWithTwo) {
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"--app", "--book", "/"},
        {"--app", "--locale", "ru"},
        {"--book", "/no/such/folder"},
        {"--app", "/no/such/script"},
        {"--app", "--size", "320"},
        {"--app", "--size", "0x200"},
        {"--app", "--size", "99999x2"},
        {"--app", "--seed", "many"},
        {"--app", "--fast"},
    };
    for (const auto& args : cases) {
        std::string said;
        EXPECT_EQ(Usage(args, &said), DriveRunner::EXIT_BAD_USAGE) << (args.empty() ? "" : args.back());
        EXPECT_NE(said, "");
    }
    // Asking for help also ends the program, but as a success.
    EXPECT_EQ(Usage({"--help"}), 0);
}

} // namespace
