/*
 * Builds the sample book from its sources and plays it as a reader would, checking colours on the
 * screen and the sound that comes out. One test presses a button on the menu and visits pages in
 * both languages; the other follows a page's narration frame by frame against its word times. Each
 * builds the book into its own folder first and sets the locale before loading.
 */
#include "BookBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Graphics.h"
#include "player/PlayerFixture.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The sample library builds from its sources and reads in both of its languages.
class SampleLibrary : public Testing::PlayerFixture {
protected:
    // Larger than the default screen and in the proportion 16 to 9; the pixel positions below are
    // chosen for this size.
    SampleLibrary() : PlayerFixture({128, 72}) {}

    // Runs a frame before reading, so the image is current; a failed read gives an empty image.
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
        EXPECT_EQ(Player().project->pages.size(), 6U);
        // The book opens on its menu; the big round button reads it aloud from the cover.
        ASSERT_TRUE(Player().GetCurrentScene());
        EXPECT_EQ(Player().GetCurrentScene()->type, BookPlayer::Scene::Type::MainMenu);
        Frames(40);
        // Measured from the centre, 64 and 36, at 72 pixels for 29 units of the scene: 4.5 units
        // are about 11.2 pixels and 10 units about 24.8, which puts the press near 52.8, 11.2.
        const glm::vec2 readToMe(64.0f - 4.5f * 72.0f / 29.0f, 36.0f - 10.0f * 72.0f / 29.0f);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, readToMe});
        // The press and the release fall in separate frames, so the button sees one after the
        // other.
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
        // A book left open would make the second language's load fail.
        ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }));
    }
}

TEST_F(SampleLibrary, ThePagesNarrationIsHeardAndItsHighlightFollowsIt) {
    const std::filesystem::path out = folder.Path() / "little-cloud";
    std::string error;
    ASSERT_TRUE(BookBuilder::Build(std::filesystem::path(STORYSHELF_SAMPLES) / "books" / "little-cloud", out, error))
        << error;
    Player().locale = "en";
    ASSERT_TRUE(Load(out).completed);
    float loudest = 0.0f;
    // Keeps the loudest sample so far, taking the absolute value because samples swing both ways
    // around zero.
    const Engine::Connection listening(Runtime().Audio().Rendered(), [&](std::span<const float> block) {
        for (const float sample : block)
            loudest = std::max(loudest, std::abs(sample));
    });
    Player().SwitchToPage(1);
    ASSERT_TRUE(Settle());
    BookPlayer::Node& text = *Player().project->ReferencedNode(203);
    const auto& karaoke = *text.karaokeComponent;
    const auto& narration = *text.audioComponent;
    // If there are no word times, the list is empty and the size check below stops the test.
    const std::vector<BookPlayer::Components::KaraokeComponent::Item> words =
        karaoke.Items().value_or(std::vector<BookPlayer::Components::KaraokeComponent::Item>{});
    ASSERT_EQ(words.size(), 15U) << "one time for every word of the page's text";
    ASSERT_TRUE(RunUntil([&] { return narration.IsPlaying(); }, 5.0)) << "the page reads itself";
    // Forgets what was heard during the load and the switch, so the final level belongs to the
    // narration's time.
    loudest = 0.0f;
    int frames = 0;
    int agreeing = 0;
    float last = 0.0f;
    // The limit of 1200 frames ends the test even if the narration does not stop.
    while (narration.IsPlaying() && frames < 1200) {
        Frames(1);
        ++frames;
        const float at = narration.GetTime();
        // The fill covers every word begun by now.
        const auto begun = std::ranges::count_if(words, [at](const auto& word) { return word.from <= at; });
        agreeing += karaoke.HighlightTo() == static_cast<float>(begun) ? 1 : 0;
        EXPECT_GE(karaoke.HighlightTo(), last) << "the fill never goes back";
        last = karaoke.HighlightTo();
    }
    // Also gives the next check its meaning: with 15 frames or fewer it would hold without a
    // single match.
    EXPECT_GT(frames, 240) << "a narration of some seconds";
    // One frame of difference is allowed for each of the 15 words, so 300 frames need at least 285
    // matches.
    EXPECT_GE(agreeing, frames - 15) << "the highlight is at the word heard, give or take a frame at each word";
    EXPECT_EQ(last, 15.0f) << "all read";
    EXPECT_GT(loudest, 0.1f) << "heard over the dimmed song";
}

} // namespace
