#include "engine/platform/HeadlessPlatform.h"

#include "engine/render/GlContext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

constexpr const char* RASTERISER_THREADS_VARIABLE = "LP_NUM_THREADS";

// Threads of the process that Mesa's software rasteriser started, by the names it gives them.
int RasteriserThreads() {
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("llvmpipe-")) ++count;
    }
    return count;
}

// Takes a variable out of the environment for its life, and puts back what was there.
class WithoutVariable {
public:
    explicit WithoutVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) kept_ = value;
        unsetenv(name);
    }
    WithoutVariable(const WithoutVariable&) = delete;
    WithoutVariable& operator=(const WithoutVariable&) = delete;
    ~WithoutVariable() {
        if (kept_)
            setenv(name_, kept_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> kept_;
};

TEST(HeadlessScreen, StartsOnTheSideItsShapeShowsAndTurnsWhenForced) {
    Engine::HeadlessPlatform::Settings tall;
    tall.screenSize = {180, 320};
    tall.graphics = false;
    Engine::HeadlessPlatform portrait(tall);
    ASSERT_TRUE(portrait.Open());
    EXPECT_EQ(portrait.Orientation(), Engine::ScreenOrientation::Portrait);
    portrait.SetOrientation(Engine::ScreenOrientation::LandscapeRight);
    EXPECT_EQ(portrait.ScreenSize(), glm::ivec2(320, 180));
    portrait.Close();

    Engine::HeadlessPlatform::Settings wide;
    wide.graphics = false;
    Engine::HeadlessPlatform landscape(wide);
    EXPECT_EQ(landscape.Orientation(), Engine::ScreenOrientation::LandscapeLeft);
}

// A divided surface keeps the screen's size for everything else, and follows the screen when it turns or grows; the
// least it gets is a pixel.
TEST(HeadlessScreen, ASmallerSurfaceFollowsTheScreen) {
    Engine::HeadlessPlatform::Settings settings;
    settings.screenSize = {160, 120};
    settings.surfaceDivisor = 10;
    Engine::HeadlessPlatform platform(settings);
    ASSERT_TRUE(platform.Open());
    const auto surface = [] {
        const Engine::GlContext* context = Engine::GlContext::Current();
        return context ? glm::ivec2(context->Width(), context->Height()) : glm::ivec2(0);
    };
    EXPECT_EQ(platform.ScreenSize(), glm::ivec2(160, 120));
    EXPECT_EQ(surface(), glm::ivec2(16, 12));
    platform.SetOrientation(Engine::ScreenOrientation::Portrait);
    EXPECT_EQ(platform.ScreenSize(), glm::ivec2(120, 160));
    EXPECT_EQ(surface(), glm::ivec2(12, 16));
    platform.Resize({400, 5});
    EXPECT_EQ(platform.ScreenSize(), glm::ivec2(400, 5));
    EXPECT_EQ(surface(), glm::ivec2(40, 1));
}

// With rasteriser threads, Mesa 22's llvmpipe frees a finished frame's fence on the drawing thread while the thread
// that finished it may still be unlocking it, which corrupts the heap now and then under load. A headless run that
// was given no thread count draws on its own thread, with none started, and leaves a count it was given alone.
TEST(HeadlessScreen, DrawsWithNoSoftwareRasteriserThreadsUnlessGivenACount) {
    const WithoutVariable unset(RASTERISER_THREADS_VARIABLE);
    {
        Engine::HeadlessPlatform platform(Engine::HeadlessPlatform::Settings{});
        ASSERT_TRUE(platform.Open());
        const Engine::GlContext* context = Engine::GlContext::Current();
        ASSERT_NE(context, nullptr);
        if (context->RendererName().find("llvmpipe") == std::string::npos)
            GTEST_SKIP() << "drawn by " << context->RendererName() << ", not the software rasteriser";
        // A frame read back has been rasterised, wherever the driver does it.
        const Engine::Image frame = context->ReadScreen();
        EXPECT_EQ(frame.Width(), 320);
        EXPECT_EQ(RasteriserThreads(), 0);
        EXPECT_STREQ(std::getenv(RASTERISER_THREADS_VARIABLE), "0");
    }

    setenv(RASTERISER_THREADS_VARIABLE, "2", 1);
    Engine::HeadlessPlatform platform(Engine::HeadlessPlatform::Settings{});
    ASSERT_TRUE(platform.Open());
    EXPECT_STREQ(std::getenv(RASTERISER_THREADS_VARIABLE), "2");
    EXPECT_EQ(RasteriserThreads(), 2);
}

} // namespace
