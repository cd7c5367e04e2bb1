#include "engine/core/Runtime.h"
#include "engine/platform/SdlPlatform.h"
#include "support/LogWatch.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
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

// A 320 x 240 window of the given title on a virtual X display, and the engine running it. The display and the
// video driver go back to the headless ones when the test ends.
class Window : public ::testing::Test {
protected:
    void TearDown() override {
        runtime_.reset();
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // Null (with the test failed) when the display or the window does not come up.
    Engine::SdlPlatform* Open(const std::string& title) {
        if (!display_.WaitUntilUp()) {
            ADD_FAILURE() << "Xvfb did not start on " << display_.Name();
            return nullptr;
        }
        setenv("DISPLAY", display_.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The window wants a sound card; the machine that runs the tests may have none.
        setenv("ALSOFT_DRIVERS", "null", 1);
        Engine::SdlPlatform::Settings settings;
        settings.windowSize = {320, 240};
        settings.title = title;
        auto platform = std::make_unique<Engine::SdlPlatform>(settings);
        Engine::SdlPlatform* window = platform.get();
        if (!window->Open()) {
            ADD_FAILURE() << "the window did not open";
            return nullptr;
        }
        runtime_ = std::make_unique<Engine::Runtime>(std::move(platform));
        return window;
    }
    [[nodiscard]] Engine::Runtime& Runtime() { return *runtime_; }

    Testing::LogWatch log;

private:
    VirtualDisplay display_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

TEST_F(Window, OpensUnderXAndReceivesARealClick) {
    ASSERT_NE(Open("storyshelf-window-test"), nullptr);
    Engine::Runtime& runtime = Runtime();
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
}

// A window turned by hand to portrait counts as a portrait screen: a book that asks for landscape turns it back,
// where it was once left believing the screen still showed landscape and drew the book cut in a tall window.
TEST_F(Window, AWindowResizedByHandTurnsTheScreen) {
    Engine::SdlPlatform* window = Open("storyshelf-turn-test");
    ASSERT_NE(window, nullptr);
    Engine::Runtime& runtime = Runtime();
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
}

} // namespace
