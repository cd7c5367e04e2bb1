#include "engine/core/Runtime.h"
#include "engine/platform/SdlPlatform.h"
#include "support/LogWatch.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs a program with its arguments, no shell; returns its pid, or 0 when it cannot start.
pid_t Spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return child;
}

int RunToEnd(std::vector<std::string> arguments) {
    const pid_t child = Spawn(std::move(arguments));
    if (child == 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private X server for one test, gone with it.
class VirtualDisplay {
public:
    VirtualDisplay() {
        // A display number unlikely to be taken: Xvfb fails at once when it is, and the test says so.
        display_ = ":" + std::to_string(90 + getpid() % 500);
        server_ = Spawn({"Xvfb", display_, "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    }
    ~VirtualDisplay() {
        if (server_ != 0) {
            kill(server_, SIGTERM);
            int status = 0;
            waitpid(server_, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Polls the server's socket, a bounded number of times, instead of sleeping for a guessed while.
    bool WaitUntilUp() const {
        const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
        for (int attempt = 0; attempt < 200000 && server_ != 0; ++attempt) {
            if (std::filesystem::exists(socket)) return true;
            int status = 0;
            if (waitpid(server_, &status, WNOHANG) == server_) return false;
            sched_yield();
        }
        return false;
    }
    [[nodiscard]] const std::string& Name() const { return display_; }

private:
    std::string display_;
    pid_t server_ = 0;
};

TEST(Window, OpensUnderXAndReceivesARealClick) {
    Testing::LogWatch log;
    VirtualDisplay display;
    ASSERT_TRUE(display.WaitUntilUp()) << "Xvfb did not start on " << display.Name();
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The window wants a sound card; the machine that runs the tests may have none.
    setenv("ALSOFT_DRIVERS", "null", 1);

    Engine::SdlPlatform::Settings settings;
    settings.windowSize = {320, 240};
    settings.title = "storyshelf-window-test";
    auto platform = std::make_unique<Engine::SdlPlatform>(settings);
    Engine::SdlPlatform* window = platform.get();
    ASSERT_TRUE(window->Open());
    Engine::Runtime runtime(std::move(platform));

    std::vector<Engine::PointerEvent> pointers;
    Engine::Connection listen(runtime.Phase(Engine::FramePhase::Input), [&] {
        for (const auto& event : runtime.FrameEvents()) {
            if (const auto* pointer = std::get_if<Engine::PointerEvent>(&event);
                pointer && pointer->phase != Engine::PointerEvent::Phase::Move)
                pointers.push_back(*pointer);
        }
    });
    runtime.Step();
    // A real click through the X server: xdotool moves the pointer into the window and presses the button.
    ASSERT_EQ(RunToEnd({"xdotool", "search", "--sync", "--name", "storyshelf-window-test", "mousemove", "--window",
                        "%1", "80", "60", "click", "1"}),
              0);
    for (int frame = 0; frame < 600 && pointers.size() < 2; ++frame)
        runtime.Step();

    ASSERT_EQ(pointers.size(), 2U);
    EXPECT_EQ(pointers[0].phase, Engine::PointerEvent::Phase::Down);
    EXPECT_EQ(pointers[1].phase, Engine::PointerEvent::Phase::Up);
    // 60 px from the top of a 240 px window is 180 px from the bottom.
    EXPECT_NEAR(pointers[0].position.x, 80, 1);
    EXPECT_NEAR(pointers[0].position.y, 180, 1);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// A window turned by hand to portrait counts as a portrait screen: a book that asks for landscape turns it back,
// where it was once left believing the screen still showed landscape and drew the book cut in a tall window.
TEST(Window, AWindowResizedByHandTurnsTheScreen) {
    Testing::LogWatch log;
    VirtualDisplay display;
    ASSERT_TRUE(display.WaitUntilUp()) << "Xvfb did not start on " << display.Name();
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);

    Engine::SdlPlatform::Settings settings;
    settings.windowSize = {320, 240};
    settings.title = "storyshelf-turn-test";
    auto platform = std::make_unique<Engine::SdlPlatform>(settings);
    Engine::SdlPlatform* window = platform.get();
    ASSERT_TRUE(window->Open());
    Engine::Runtime runtime(std::move(platform));
    runtime.Step();
    ASSERT_EQ(window->Orientation(), Engine::ScreenOrientation::LandscapeLeft);

    ASSERT_EQ(
        RunToEnd({"xdotool", "search", "--sync", "--name", "storyshelf-turn-test", "windowsize", "%1", "240", "320"}),
        0);
    for (int frame = 0; frame < 600 && window->ScreenSize() != glm::ivec2(240, 320); ++frame)
        runtime.Step();
    ASSERT_EQ(window->ScreenSize(), glm::ivec2(240, 320));
    EXPECT_EQ(window->Orientation(), Engine::ScreenOrientation::Portrait);

    window->SetOrientation(Engine::ScreenOrientation::LandscapeRight);
    for (int frame = 0; frame < 600 && window->ScreenSize() != glm::ivec2(320, 240); ++frame)
        runtime.Step();
    EXPECT_EQ(window->ScreenSize(), glm::ivec2(320, 240));
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

} // namespace
