#pragma once

#include "DriveRunner.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

// What the drive program was asked to do:
//     drive (--book DIR [--locale CODE] | --app) [--size WxH] [--seed N] [--home DIR]
//           [--permission NAME=grant|refuse|forever]... [SCRIPT]
struct DriveOptions {
    std::optional<std::filesystem::path> book;
    std::optional<std::string> locale;
    bool app = false;
    DriveRunner::Settings settings;
    std::optional<std::filesystem::path> script; // none: standard input, line by line
};

class DriveCommandLine {
public:
    static constexpr int MAX_SIDE = 8192;

    // The options, or the code to exit with at once: 0 after --help, DriveRunner::EXIT_BAD_USAGE on bad usage. Help
    // and the reason go to `errors`, so that standard output carries state lines only.
    [[nodiscard]] static std::variant<DriveOptions, int> Parse(int argc, const char* const* argv, std::ostream& errors);
};
