// storyshelf-player [--size WxH] [BOOK]: the book player without the store, in a window. BOOK is the book folder
// that "Open book" reads when no id is typed (default: "out" in the app's assets folder). Books by id come from the
// developer build server named by STORYSHELF_BUILD_SERVER (a host, with its port when it has one), which has no
// built-in value. Exit 2 on bad usage, 1 when no window can be opened.
#include "HarnessScene.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SdlPlatform.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int EXIT_NO_WINDOW = 1;
constexpr int EXIT_USAGE = 2;

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"The book player without the store"};
    std::string book;
    std::string size = "1280x800";
    app.add_option("book", book, "the book folder that opens without an id")->check(CLI::ExistingDirectory);
    app.add_option("--size", size, "window size in pixels, WxH")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : EXIT_USAGE;
    }
    Engine::SdlPlatform::Settings window;
    window.title = "Storyshelf player";
    const auto cross = size.find('x');
    try {
        if (cross == std::string::npos) throw std::invalid_argument(size);
        window.windowSize = {std::stoi(size.substr(0, cross)), std::stoi(size.substr(cross + 1))};
    } catch (const std::exception&) {
        std::cerr << "storyshelf-player: --size takes WIDTHxHEIGHT in pixels, not " << size << "\n";
        return EXIT_USAGE;
    }
    if (window.windowSize.x < 1 || window.windowSize.y < 1) {
        std::cerr << "storyshelf-player: --size takes WIDTHxHEIGHT in pixels, not " << size << "\n";
        return EXIT_USAGE;
    }
    auto platform = std::make_unique<Engine::SdlPlatform>(window);
    if (!platform->Open()) {
        std::cerr << "storyshelf-player: no window could be opened\n";
        return EXIT_NO_WINDOW;
    }
    Engine::Runtime runtime(std::move(platform));
    PlayerTest::HarnessScene::Settings settings;
    settings.packedBook = book.empty() ? runtime.Assets().Root() / "out" : std::filesystem::absolute(book);
    if (const char* server = std::getenv("STORYSHELF_BUILD_SERVER")) settings.buildServer = server;
    PlayerTest::HarnessScene::Register(settings);
    runtime.Scenes().Load(PlayerTest::HarnessScene::NAME);
    while (runtime.Running())
        runtime.Step();
    return 0;
}
