// storyshelf [--size WxH]: the app in a window. Its settings come from the environment (see --help). Exit 2 on bad
// usage, 1 when no window can be opened.
#include "engine/core/Runtime.h"
#include "engine/platform/SdlPlatform.h"
#include "store/app/StoryshelfApp.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int EXIT_NO_WINDOW = 1;
constexpr int EXIT_USAGE = 2;

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Storyshelf: a shelf of interactive books for children"};
    app.footer(BookStore::StoryshelfApp::SettingsHelp());
    std::string size = "1280x800";
    app.add_option("--size", size, "window size in pixels, WxH")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help by throwing as well. exit() prints the help or the error and
        // returns 0 for the help, so asking for it succeeds, while a real mistake ends with 2
        // whatever code the library gives it.
        return app.exit(error) == 0 ? 0 : EXIT_USAGE;
    }
    Engine::SdlPlatform::Settings window;
    window.title = "Storyshelf";
    const auto cross = size.find('x');
    try {
        if (cross == std::string::npos) throw std::invalid_argument(size);
        // For 800x600 the cross is at 3, which gives 800 and 600. stoi throws when a side does not
        // begin with a number or does not fit an int.
        window.windowSize = {std::stoi(size.substr(0, cross)), std::stoi(size.substr(cross + 1))};
    } catch (const std::exception&) {
        // Zeros fail the range check below, so unreadable text and a size such as 0x600 share one
        // message and exit code.
        window.windowSize = {0, 0};
    }
    if (window.windowSize.x < 1 || window.windowSize.y < 1) {
        std::cerr << "storyshelf: --size takes WIDTHxHEIGHT in pixels, not " << size << "\n";
        return EXIT_USAGE;
    }
    auto platform = std::make_unique<Engine::SdlPlatform>(window);
    // Opened before the runtime takes the platform over: the pointer is null after the move.
    if (!platform->Open()) {
        std::cerr << "storyshelf: no window could be opened\n";
        return EXIT_NO_WINDOW;
    }
    Engine::Runtime runtime(std::move(platform));
    BookStore::StoryshelfApp::Start(runtime, BookStore::StoryshelfApp::Settings::FromEnvironment());
    while (runtime.Running())
        runtime.Step();
    return 0;
}
