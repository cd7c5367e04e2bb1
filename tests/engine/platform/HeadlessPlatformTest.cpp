#include "engine/platform/HeadlessPlatform.h"

#include "engine/render/GlContext.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
