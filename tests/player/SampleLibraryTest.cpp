#include "BookBuilder.h"
#include "engine/render/Graphics.h"
#include "player/PlayerFixture.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The sample library builds from its sources and reads in both of its languages.
class SampleLibrary : public Testing::PlayerFixture {
protected:
    SampleLibrary() : PlayerFixture({128, 72}) {}

    Engine::Image Shot() {
        Frames(1);
        auto frame = Runtime().GetGraphics()->ReadFrame();
        return frame ? *frame : Engine::Image();
    }
};

TEST_F(SampleLibrary, TheLittleCloudOpensAndReadsInRussianAndEnglish) {
    const std::filesystem::path out = folder.Path() / "little-cloud";
    std::string error;
    ASSERT_TRUE(BookBuilder::Build(std::filesystem::path(STORYSHELF_SAMPLES) / "books" / "little-cloud", out, error))
        << error;
    for (const char* locale : {"ru", "en"}) {
        SCOPED_TRACE(locale);
        Player().locale = locale;
        ASSERT_TRUE(Load(out).completed);
        EXPECT_EQ(Player().locale, locale);
        EXPECT_EQ(Player().project->pages.size(), 5U);
        // The book opens on its menu; the big round button reads it aloud from the cover.
        ASSERT_TRUE(Player().GetCurrentScene());
        EXPECT_EQ(Player().GetCurrentScene()->type, BookPlayer::Scene::Type::MainMenu);
        Frames(40);
        const glm::vec2 readToMe(64.0f - 4.5f * 72.0f / 29.0f, 36.0f - 10.0f * 72.0f / 29.0f);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, readToMe});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, readToMe});
        Frames(1);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
        Frames(40);
        const Engine::Image cover = Shot();
        // The sky at the top (beside the HUD's home button), the meadow at the bottom.
        EXPECT_GT(cover.Pixel(20, 70).b, 200);
        EXPECT_GT(cover.Pixel(10, 4).g, cover.Pixel(10, 4).b);
        Player().SwitchToPage(2);
        ASSERT_TRUE(Settle());
        Frames(40);
        const Engine::Image flower = Shot();
        EXPECT_GT(flower.Pixel(20, 70).r, 200) << "the hot sky is orange";
        bool unloaded = false;
        Player().Unload([&unloaded] { unloaded = true; });
        ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }));
    }
}

} // namespace
