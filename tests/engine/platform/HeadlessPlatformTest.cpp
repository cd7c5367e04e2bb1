#include "engine/platform/HeadlessPlatform.h"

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

} // namespace
