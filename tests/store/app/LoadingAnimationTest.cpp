/*
 * Plays the start-up overlay's loading animation and checks it by the pixels of a drawn frame, by
 * the frame numbers it runs through, and by which characters are enabled and in what order they
 * stand. The fixture builds the windows for each test and reaches the animation through the
 * overlay, so a test can drive either one. After Stop the tests let 1.1 seconds pass before they
 * look at the end state or play again.
 */
#include "store/app/loading/LoadingAnimation.h"

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "store/app/WindowsFixture.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/loading/SWF.h"
#include "store/app/scenes/WindowScreens.h"

#include <cmath>
#include <set>

namespace {

using BookStore::SWF;

// Each colour channel is compared by itself and alpha is left out: with a tolerance of 14, a red
// of 181 accepts 167 to 195.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

constexpr Engine::Color32 WOOD{0xB5, 0x76, 0x3C, 255};
constexpr Engine::Color32 CREAM{0xFF, 0xF6, 0xE5, 255};
// Canvas units above the animation's centre: the owl's crown, between its ears and above its eyes.
constexpr float CROWN = 140;

// The scene-switch overlay of the start-up windows, with the loading animation the build makes.
class LoadingAnimationTest : public Testing::WindowsFixture {
protected:
    LoadingAnimationTest() {
        startup = BookStore::Scenes::MakeStartupWindows(skin);
        Frames(2);
    }
    [[nodiscard]] SWF& Animation() const { return *startup.loadingScreen->animation; }
    glm::vec2 Crown() {
        const glm::vec2 centre = CentreOf("loading-animation");
        // The canvas is 2048 units high, so on a screen 1024 pixels high the crown's 140 units
        // become 70 pixels.
        const float unitsToPixels = static_cast<float>(Platform().ScreenSize().y) / 2048.0F;
        return centre + glm::vec2(0, CROWN * unitsToPixels);
    }
    Engine::Color32 PixelAt(glm::vec2 at) {
        const Engine::Image shot = Frame();
        return shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    BookStore::Scenes::StartupWindows startup;
};

TEST_F(LoadingAnimationTest, TheOverlayShowsTheFlyingOwlAndLetsItsTextureGoWhenItEnds) {
    startup.loadingScreen->Play(false);
    Seconds(0.1F);
    SWF& animation = Animation();
    ASSERT_NE(animation.swfData, nullptr);
    EXPECT_EQ(animation.characters.size(), 7U) << "the owl, its book, two wings and three stars";
    EXPECT_NE(animation.texture, nullptr);
    Seconds(0.6F);
    const glm::vec2 crown = Crown();
    EXPECT_TRUE(Near(PixelAt(crown), WOOD, 14)) << "the owl is drawn in its own colours on the overlay";
    EXPECT_NEAR(animation.canvasGroup->Alpha(), 1, 1e-3);
    EXPECT_TRUE(Near(PixelAt({4, 4}), CREAM, 6)) << "on the overlay's cream ground";

    startup.loadingScreen->Stop();
    Seconds(1.1F);
    // The object is switched off, not destroyed, so the reference taken above can still be read.
    EXPECT_FALSE(animation.GetObject().ActiveSelf());
    EXPECT_EQ(animation.texture, nullptr);
    EXPECT_FALSE(startup.loadingScreen->GetObject().ActiveSelf());
}

TEST_F(LoadingAnimationTest, EachPlayLoopsTheNextSegmentOverItsOwnFrames) {
    SWF& animation = Animation();
    std::vector<int> segments;
    for (int play = 0; play < 4; ++play) {
        startup.loadingScreen->Play(false);
        Seconds(0.6F);
        segments.push_back(animation.animationIndex);
        std::set<int> frames;
        // Three seconds of a two-second segment: it loops without leaving its frames.
        for (int frame = 0; frame < 180; ++frame) {
            Frames(1);
            frames.insert(animation.swfData->currentFrame);
        }
        EXPECT_EQ(*frames.begin(), animation.startFrame);
        // The set is sorted, so its ends are the lowest and highest frames seen; endFrame itself
        // is not part of the segment.
        EXPECT_EQ(*frames.rbegin(), animation.endFrame - 1);
        EXPECT_EQ(animation.endFrame - animation.startFrame, BookStore::LOADING_SEGMENT_FRAMES);
        startup.loadingScreen->Stop();
        Seconds(1.1F);
    }
    EXPECT_EQ(segments, (std::vector<int>{1, 2, 0, 1})) << "the first play moves on from segment 0";
    // An index past the last segment, 2, is accepted and ends on 2, whose frames begin at 48.
    animation.Play(5, false);
    EXPECT_EQ(animation.animationIndex, 2);
    EXPECT_EQ(animation.startFrame, 48);
    animation.Stop();
    Seconds(1.1F);
}

TEST_F(LoadingAnimationTest, TheStarsRiseOnlyInTheirSegmentAndTheDeepestShapeIsDrawnLast) {
    SWF& animation = Animation();
    startup.loadingScreen->Play(false);
    // The overlay's Play has moved on to segment 1, so segment 0 is asked for by number.
    animation.Play(0, false);
    Seconds(0.6F);
    // A name that is not in the list and a null character both count as not shown.
    const auto shown = [&animation](const std::string& name) {
        for (const auto& [timeline, character] : animation.characters)
            if (timeline == name) return character && character->Enabled();
        return false;
    };
    EXPECT_FALSE(shown("4")) << "the first star waits for the last segment";
    EXPECT_TRUE(shown("1"));
    // Frame 60 lies in the last segment, and the jump takes effect at once, with no frame run in
    // between.
    animation.SetFrame(60);
    EXPECT_TRUE(shown("4"));
    ASSERT_FALSE(animation.charactersOrder.empty());
    EXPECT_EQ(animation.charactersOrder.back()->GetObject().Name(), "2_1") << "the right wing is on top";
    // Later siblings are drawn over earlier ones, so the objects' order under the parent must
    // agree with charactersOrder.
    const auto& parent = animation.swfParent->Children();
    EXPECT_EQ(parent.back()->Name(), "2_1");
    startup.loadingScreen->Stop();
    Seconds(1.1F);
}

} // namespace
