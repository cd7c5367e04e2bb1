/*
 * Tests the page-turn transition at two levels. The first suite runs a two-page book, switches
 * pages and samples screen pixels before, during and after the turn, and also follows the loudness
 * of the turn's sound. The second drives a single PageFlip on its own canvas by setting its time
 * and running a frame, after which the mesh vertices and the shadow's place can be read.
 */
#include "player/ui/ScreenFlip.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/PlayerFixture.h"
#include "player/audio/AudioManager.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/ui/PageFlip.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

using BookPlayer::UI::PageFlip;

namespace {

// Node ids are derived from the page's, so page 2 has nodes 20 and 21 and the ids do not clash.
// Doubled braces come out as single ones. The result is passed to another format call as an
// argument, so its braces are not read again there.
std::string Page(int id, const char* picture) {
    return fmt::format(R"({{"id": {}, "type": "scene2d", "transition": "screen_flip", "actions": [], "nodes": [
        {{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
        {{"id": {}, "picture": "{}", "width": 100, "height": 100}}]}})",
                       id, id * 10, id * 10 + 1, picture);
}

class ScreenFlipping : public Testing::PlayerFixture {
protected:
    ScreenFlipping() : PlayerFixture({256, 192}) {}

    // Runs a frame first, so the picture read back includes what the test has just changed. An
    // empty image stands for a frame that could not be read.
    Engine::Image Frame() {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        return frame ? *frame : Engine::Image();
    }
};

TEST_F(ScreenFlipping, AForwardTurnCurlsTheOldPageAwayAndABackwardOneBringsItBack) {
    ASSERT_TRUE(Load(Book(fmt::format(R"({{"pictures": {{
            "red": {{"color": "#ff0000", "width": 2, "height": 2, "format": "png"}},
            "blue": {{"color": "#0000ff", "width": 2, "height": 2, "format": "png"}}}},
        "project": {{"uuid": "curl", "scenes": [{}, {}]}}}})",
                                      Page(1, "red"), Page(2, "blue"))))
                    .completed);
    ASSERT_TRUE(Settle());
    Frames(5);
    // Page indexes count from 0: the first pass goes forward to index 1, the second back to 0,
    // with the colours swapped.
    for (const auto& [target, from, to] :
         {std::tuple{1, Testing::RED, Testing::BLUE}, std::tuple{0, Testing::BLUE, Testing::RED}}) {
        SCOPED_TRACE(target);
        Player().SwitchToPage(target);
        // The old picture holds the screen until the page moves: a capture, over the new scene.
        ASSERT_TRUE(RunUntil([&] { return Player().GetCurrentPageIndex() == target; }));
        EXPECT_TRUE(Testing::PixelNear(Frame(), 128, 96, from));
        Frames(16);
        // Pixels count from the bottom left. (250, 5) is therefore in the bottom right corner, and
        // (20, 170) and (10, 180) are near the top left.
        const Engine::Image middle = Frame();
        if (target == 1) {
            // Going forward the old page has curled up from the bottom right: the new one shows there.
            EXPECT_TRUE(Testing::PixelNear(middle, 20, 170, from));
            EXPECT_TRUE(Testing::PixelNear(middle, 250, 5, to));
        } else {
            // Going back the new page comes over from the left, its back still turned to the reader.
            EXPECT_TRUE(Testing::PixelNear(middle, 250, 5, from));
            const auto paper = middle.Pixel(10, 180);
            // Pure red and pure blue both have a green of 0, so a high green channel can come from
            // neither page.
            EXPECT_GT(paper.g, 150) << "the paper's back is light, neither of the two pages";
        }
        ASSERT_TRUE(Settle());
        Frames(2);
        EXPECT_TRUE(Testing::PixelNear(Frame(), 128, 96, to));
    }
}

TEST_F(ScreenFlipping, ThePageSoundPlaysAtTheSoundEffectVolumeWhileTheSceneFadesOut) {
    // Both pages show the same picture, since this test listens and does not look.
    ASSERT_TRUE(Load(Book(fmt::format(R"({{"pictures": {{
            "red": {{"color": "#ff0000", "width": 2, "height": 2, "format": "png"}}}},
        "project": {{"uuid": "curl", "scenes": [{}, {}]}}}})",
                                      Page(1, "red"), Page(2, "red"))))
                    .completed);
    ASSERT_TRUE(Settle());
    Player().audioManager->SetSoundFXVolume(0.5f);
    BookPlayer::UI::ScreenFlip* flip = nullptr;
    // The transition hangs somewhere below one of the scene's root objects; the first one found is
    // kept.
    for (const auto& root : Player().GetObject().GetScene().RootObjects()) {
        if (!flip) flip = root->GetBehaviourInChildren<BookPlayer::UI::ScreenFlip>(true);
    }
    ASSERT_TRUE(flip && flip->flipSound);
    const Engine::AudioVoice& voice = flip->flipSound->Voice();
    Engine::AudioMixer& mixer = *Player().audioMixer;
    // What the voice reaches the output with: its own volume through every group above it.
    const auto heard = [&] {
        const Engine::AudioGroup* group = voice.Group();
        return voice.Volume() * (group ? group->ChainGain() : mixer.Master().ChainGain());
    };
    Player().SwitchToPage(1);
    ASSERT_TRUE(RunUntil([&] { return voice.IsPlaying(); }));
    EXPECT_NEAR(heard(), 0.5f, 1e-3f);
    Frames(20);
    // A missing parameter reads as 0, which is not below -10, so it fails here instead of passing
    // for a fade.
    ASSERT_LT(mixer.GetFloat("sceneVolume").value_or(0.0f), -10.0f) << "the scene channel is fading out";
    ASSERT_TRUE(voice.IsPlaying());
    // The loudness is the same as before the fade, so the gain of the fading scene channel has no
    // part in it.
    EXPECT_NEAR(heard(), 0.5f, 1e-3f);
}

class PageFlips : public Testing::PlayerFixture {
protected:
    // A page the size of a 4:3 overlay, on a canvas of its own.
    PageFlip& Page() {
        // Both anchors sit at the parent's centre, so the size delta is the page's actual size.
        // The frame at the end lets the page build its first mesh before a test counts builds.
        Engine::Object& canvas = Engine::Object::Create("canvas");
        canvas.AddBehaviour<Engine::UI::Canvas>();
        Engine::Object& sheet = Engine::Object::Create("page", &canvas);
        auto& page = sheet.AddBehaviour<PageFlip>();
        page.Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        page.Rect().SetSizeDelta({2048, 1536});
        shadow = &Engine::Object::Create("shadow", &canvas);
        page.shadowTransform = shadow;
        Frames(1);
        return page;
    }
    Engine::Object* shadow = nullptr;
};

TEST_F(PageFlips, TimeIsClampedAndOnlyAChangeRebuildsThePage) {
    PageFlip& page = Page();
    EXPECT_EQ(page.GetMesh()->VertexCount(), 19 * 19 * 2 * 4);
    const int builds = page.Builds();
    // The time is 0 already, so this sets an equal value and must not cost a rebuild.
    page.SetTime(0.0f);
    Frames(1);
    EXPECT_EQ(page.Builds(), builds);
    // Clamped to 1, which differs from 0, so one rebuild follows.
    page.SetTime(1.5f);
    EXPECT_EQ(page.Time(), 1.0f);
    Frames(1);
    EXPECT_EQ(page.Builds(), builds + 1);
}

TEST_F(PageFlips, AFlatPageHasItsShadowBesideTheFoldAndACurledOneRisesTowardTheReader) {
    PageFlip& page = Page();
    page.SetTime(0.001f); // a change, so that the build places the shadow
    Frames(1);
    // The fold's angle runs from -6.25 to -4.5 over the turn. At 0.001 it is -6.24825, a little
    // past a full circle, which puts the shadow at about (7, -200).
    const float angle = -6.25f + (-4.5f + 6.25f) * 0.001f;
    for (const glm::vec3& vertex : page.vertices)
        ASSERT_EQ(vertex.z, 0.0f) << "nothing of a page of screen proportions is curled at the start";
    const glm::vec3 at = shadow->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, 200.0f * std::sin(angle), 0.5f);
    EXPECT_NEAR(at.y, -200.0f * std::cos(angle), 0.5f);
    page.SetTime(0.5f);
    Frames(1);
    // The projection compares vertices by z and returns the whole vertex, hence the .z at the end.
    // Smaller z is nearer the viewer.
    const float lowest = std::ranges::min(page.vertices, {}, [](const glm::vec3& v) { return v.z; }).z;
    EXPECT_LT(lowest, -20.0f) << "the curled paper stands out toward the viewer";
    // The bottom right corner turns first.
    EXPECT_LT(page.vertices[PageFlip::COLUMNS - 1].z, 0.0f);
    // Vertices are stored row by row from the bottom. COLUMNS - 1 is therefore the end of the
    // bottom row, and the first vertex of the last row is the top left.
    EXPECT_EQ(page.vertices[(PageFlip::ROWS - 1) * PageFlip::COLUMNS].z, 0.0f) << "the top left is still flat";
}

} // namespace
