/*
 * Plays whole books through the player and checks what a reader would see and hear, using colours
 * sampled from rendered shots and the state of the book, its cover, its camera and the mixer. A
 * test builds a description, opens it, starts a change by a player call or a finger, then runs
 * frames until a condition holds or the book settles. Final page and colour checks come after
 * settling, because the current index changes late in a turn. Two derived fixtures serve the book
 * over a loopback server, to hold back a page's files and to count live engine objects around an
 * unload.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "player/actions/BaseAction.h"
#include "player/book3d/Book.h"
#include "player/book3d/Book3DFixture.h"
#include "player/book3d/CameraControl.h"
#include "player/book3d/Cover.h"
#include "player/components/AudioComponent.h"
#include "player/components/BaseComponent.h"
#include "player/components/ButtonComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/switch/SceneSwitch.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::Color32;
using Testing::Near;

using BookPlayer::Components::ButtonComponent;

namespace {

// The light colour of the half of each page beside the spine. A mirrored page would show it at the
// outer edge instead.
constexpr Color32 PAPER{230, 230, 230, 255};

class FlipBookTest : public Testing::Book3DFixture {
protected:
    // Three read pages, page i showing its own colour.
    std::string ThreePages(const std::string& project = "") {
        // Ids count from 1 and colours from 0, so the scene with id 3 is page index 2 and shows
        // PageColor(2).
        return Description({ReadPage(1, 0), ReadPage(2, 1), ReadPage(3, 2)}, 3, project);
    }

    // The outer halves of both pages show this page's colour, and the halves at the spine are paper: the page is
    // the right one and neither side is mirrored.
    void ExpectSpread(int page) {
        // All four samples come from one shot and so describe the same frame. A mirrored side
        // would swap its two results, with paper at 2.6 and the page's colour at 0.9.
        const Engine::Image shot = Shot();
        EXPECT_TRUE(Near(ColorOnPage(shot, -2.6f, 0.0f), PageColor(page))) << "left page, outer half";
        EXPECT_TRUE(Near(ColorOnPage(shot, 2.6f, 0.0f), PageColor(page))) << "right page, outer half";
        EXPECT_TRUE(Near(ColorOnPage(shot, -0.9f, 0.0f), PAPER, 60)) << "left page, at the spine";
        EXPECT_TRUE(Near(ColorOnPage(shot, 0.9f, 0.0f), PAPER, 60)) << "right page, at the spine";
    }

    // A mixer without this parameter reads as 1, which none of the checks accepts: they ask for 0,
    // -40 or something below zero.
    float SceneVolume() { return Player().audioMixer->GetFloat("sceneVolume").value_or(1.0f); }

    // A drag across the book in the book's own x, at the middle of the page height, over `frames` frames.
    void DragAcross(float fromX, float toX, int frames = 10) {
        // Both ends are turned into screen points before the finger goes down, with the camera as
        // it stands then, so the camera should be at rest. Fewer frames over the same distance
        // make a faster finger: 3 frames count as a fling, while 10 or 12 make an ordinary drag.
        Drag(ScreenOf(OnPage(fromX, 0.0f)), ScreenOf(OnPage(toX, 0.0f)), frames);
    }
};

TEST_F(FlipBookTest, AThreeDimensionalBookOpensOnItsTableAtTheFirstPage) {
    Open(ThreePages());
    // Cover progress is 0 for an open book, 1 for one closed on its front and -1 for one closed on
    // its back.
    EXPECT_EQ(Cover().progress, 0.0f) << "it was closed, and the first page opened it";
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    EXPECT_EQ(Camera().GetCameraView(), FlipBook::CameraView::Top);
    ExpectSpread(0);
    // The room: the table all round the book, seen from the top.
    const Engine::Image shot = Shot();
    // Four pixels in from the left edge at mid-height, outside the open book. Red well above blue
    // tells the table from a grey or empty background.
    const Color32 table = shot.Pixel(4, shot.Height() / 2);
    EXPECT_GT(table.r, table.b + 40) << "wood";
}

TEST_F(FlipBookTest, ButtonsTurnPagesForwardAndBackShowingBothSidesOfTheTurningPage) {
    Open(ThreePages());
    Player().NextPage();
    // Past the middle the new right page shows under the turning page...
    ASSERT_TRUE(RunUntil([this] { return Cover().pagesProgress > 0.55f && Cover().pagesProgress < 0.7f; }));
    EXPECT_TRUE(Book3D().Processing());
    // The turning page has left the outer right half by now, so this sample sees the page beneath
    // it. Earlier in the turn it would still show the old page.
    EXPECT_TRUE(Near(ColorOnPage(Shot(), 2.6f, 0.0f), PageColor(1)));
    // ...and as it lies down its back is the new left page, the right way round.
    ASSERT_TRUE(RunUntil([this] { return Cover().pagesProgress > 0.9f; }));
    {
        const Engine::Image shot = Shot();
        EXPECT_TRUE(Near(ColorOnPage(shot, -2.6f, 0.0f), PageColor(1)));
        EXPECT_TRUE(Near(ColorOnPage(shot, -0.9f, 0.0f), PAPER, 60));
    }
    const auto* sound = Book3D().GetObject().GetBehaviour<Engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Voice().Clip(), Book3D().pageFlipSound) << "the page sound";
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 1);
    // Progress stays at 1 after a completed turn and is not put back to 0 while the book rests. A
    // turn that falls back ends at 0 instead.
    EXPECT_EQ(Cover().pagesProgress, 1.0f);
    ExpectSpread(1);

    Player().PreviousPage();
    // A backward turn counts from 0 up to 1 as well, so the same window serves with the sides
    // swapped. The upper bound also matters here: without it, the 1 left over from the forward
    // turn would match before this one had begun.
    ASSERT_TRUE(RunUntil([this] { return Cover().pagesProgress > 0.55f && Cover().pagesProgress < 0.7f; }));
    EXPECT_TRUE(Near(ColorOnPage(Shot(), -2.6f, 0.0f), PageColor(0))) << "the new left page lies under it";
    ASSERT_TRUE(RunUntil([this] { return Cover().pagesProgress > 0.9f; }));
    {
        const Engine::Image shot = Shot();
        EXPECT_TRUE(Near(ColorOnPage(shot, 2.6f, 0.0f), PageColor(0))) << "its front is the new right page";
        EXPECT_TRUE(Near(ColorOnPage(shot, 0.9f, 0.0f), PAPER, 60));
    }
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    ExpectSpread(0);
}

TEST_F(FlipBookTest, AFingerTurnsPagesBothWaysAndAShortDragFallsBack) {
    Open(ThreePages());
    // Ends well beyond the spine, far enough for the page to go on over after the finger lets go.
    DragAcross(2.8f, -1.5f);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 1) << "dragged past the middle";
    ExpectSpread(1);
    EXPECT_FLOAT_EQ(SceneVolume(), 0.0f) << "the page's sound is back";

    DragAcross(-2.8f, 1.5f);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    ExpectSpread(0);

    // Slowly, a little way: the page lifts, then falls back.
    Press(ScreenOf(OnPage(2.8f, 0.0f)));
    for (int step = 1; step <= 20; ++step)
        Move(ScreenOf(OnPage(2.8f - (0.06f * static_cast<float>(step)), 0.0f)));
    // The finger rests at 1.6 for ten frames, so it has no speed left when it lets go. Released
    // while moving fast, the page could go on by itself, and the test would no longer show that a
    // short distance falls back.
    for (int step = 0; step < 10; ++step)
        Move(ScreenOf(OnPage(1.6f, 0.0f)));
    EXPECT_TRUE(Book3D().Flipping());
    EXPECT_GT(Cover().pagesProgress, 0.1f);
    EXPECT_LT(SceneVolume(), -1.0f) << "the page's sound fades while it turns";
    Release(ScreenOf(OnPage(1.6f, 0.0f)));
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    // Exactly 0, since the turn was undone: the page came back all the way and the current index
    // never moved.
    EXPECT_EQ(Cover().pagesProgress, 0.0f);
    EXPECT_FLOAT_EQ(SceneVolume(), 0.0f);
    ExpectSpread(0);
}

TEST_F(FlipBookTest, AReplayedPopupLeavesTheBookAsItLay) {
    Open(Description({ReadPage(1, 0), ReadPage(2, 1), R"({"id": 9, "type": "popup", "popup": "custom",
        "actions": [], "nodes": [{"id": 90, "position": [0, 0, -10], "components": {"camera": {}}}]})"},
                     2));
    // The description counts two pages, indexes 0 and 1, so the popup is the third scene of the
    // project.
    BookPlayer::Scene& popup = *Player().project->scenes[2];
    Player().ShowPopup(&popup);
    ASSERT_TRUE(SettleBook());
    ASSERT_EQ(Player().GetCurrentPopup(), &popup);
    // Recorded once the popup has settled, so that the replay is compared with the view the popup
    // itself left, whatever that is.
    const FlipBook::CameraView view = Camera().GetCameraView();
    Player().ResetScene();
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPopup(), &popup) << "replayed, and still open";
    EXPECT_TRUE(popup.GetObject().ActiveSelf());
    EXPECT_TRUE(Book3D().GetObject().ActiveSelf()) << "the book under the popup stays";
    EXPECT_EQ(Camera().GetCameraView(), view);
    // An open popup holds the scene channel down near -40. The replay must not raise it, as the
    // end of an ordinary page change does.
    EXPECT_LT(SceneVolume(), -39.0f) << "the page under the popup stays quiet";
    // A missing parameter counts as -40 here, so the wait fails instead of passing. The channel
    // fades in over some frames, hence a wait for almost 0 and not a single reading.
    EXPECT_TRUE(RunUntil([this] { return Player().audioMixer->GetFloat("popupVolume").value_or(-40.0f) > -1e-3f; }))
        << "the popup's own channel comes back";

    Player().HidePopup();
    ASSERT_TRUE(SettleBook());
    ExpectSpread(0);
    // A turn by finger shows that the popup and its replay left nothing behind that blocks input;
    // the picture alone would not tell.
    DragAcross(2.8f, -1.5f);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 1) << "the book takes a finger again";
    ExpectSpread(1);
}

// The SceneAction for scene 2 is linked to a HideShow that shows node 41, the Next button, in zero
// time. Scene 2 is also the last page, where the HUD hides Next by itself, so the button's final
// state depends on which of the two comes last. A finger turn must keep the order that lets the
// action win.
TEST_F(FlipBookTest, AHudActionThatShowsNextOnTheLastPageKeepsItShownAfterAFingerTurn) {
    // Arriving at the last page, the HUD's own action brings Next back, which the HUD hides there by itself.
    const std::string hud = R"({"id": 4, "type": "hud", "actions": [
            {"type": "SceneAction", "id": 400, "autostart": true, "scene": 2,
             "relations": [{"action": 401, "in": "Start", "out": "Start"}]},
            {"type": "HideShow", "id": 401, "action_type": "show", "time": 0, "objects": [41]}],
        "nodes": [{"id": 40, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 41, "position": [0, -8, 0], "components": {"button": {"ui_type": "NEXT", "normal": {
                "materials": [{"key": "left0"}], "vertices": [[-2,-2,0],[-2,2,0],[2,2,0],[2,-2,0]],
                "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}}}}]})";
    Open(Description({ReadPage(1, 0), ReadPage(2, 1), hud}, 2));
    const auto found = Player().project->references.find(41);
    ASSERT_NE(found, Player().project->references.end());
    // A reference may hold no object, or an object that is not a node, so both cases end as null
    // and stop the test at the next check.
    const BookPlayer::Node* next = found->second.object ? found->second.object->AsNode() : nullptr;
    ASSERT_TRUE(next);
    DragAcross(2.8f, -1.5f);
    ASSERT_TRUE(SettleBook());
    ASSERT_EQ(Player().GetCurrentPageIndex(), 1);
    ASSERT_TRUE(Player().IsLastPage());
    EXPECT_TRUE(next->Visible()) << "the HUD was set for the page before the page's actions ran";
}

TEST_F(FlipBookTest, AChangeOfSceneWaitsWhileAFingerHoldsAPage) {
    // Written out by hand because this page needs an action of its own. The target is scene id 3,
    // which is page index 2, not the neighbour that the finger is turning to.
    const std::string first = R"({"id": 1, "type": "read_page", "left_page": "left0", "right_page": "right0",
        "actions": [{"type": "ChangeScene", "id": 50, "scene": 3}], "nodes": []})";
    Open(Description({first, ReadPage(2, 1), ReadPage(3, 2)}, 3));
    Press(ScreenOf(OnPage(2.8f, 0.0f)));
    for (int step = 1; step <= 10; ++step)
        Move(ScreenOf(OnPage(2.8f - (0.1f * static_cast<float>(step)), 0.0f)));
    ASSERT_TRUE(Book3D().Processing());
    // Started directly, with the finger still down at 1.8 after ten moves of 0.1. The request has
    // to be kept, neither dropped nor run at once.
    Player().project->ReferencedAction(50)->Start();
    Frames(30);
    EXPECT_FALSE(Player().loading) << "no change starts under the finger";
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    // One unit of travel is too little to complete the turn, so the page falls back first. Seeing
    // loading become true after that shows the waiting change being taken up.
    Release(ScreenOf(OnPage(1.8f, 0.0f)));
    ASSERT_TRUE(RunUntil([this] { return Player().loading; })) << "the change waited for the page to fall back";
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentScene()->id, 3) << "the change, once the page lies still";
    ExpectSpread(2);
}

TEST_F(FlipBookTest, DragsNearTheSpineOrBarelyMovingStartNothing) {
    Open(ThreePages());
    // Starts 1 unit of the book (9 in the world) from the spine: within the margin.
    DragAcross(1.0f, -2.5f);
    // Asked before the book settles, because a settled book answers false even if a turn had
    // started and ended.
    EXPECT_FALSE(Book3D().Flipping());
    // A nudge of a few pixels.
    const glm::vec2 at = ScreenOf(OnPage(2.8f, 0.0f));
    // Twelve pixels over four frames do not begin a turn, although the finger starts near the
    // outer edge, where a longer drag would.
    Drag(at, at - glm::vec2(12.0f, 0.0f), 4);
    EXPECT_FALSE(Book3D().Flipping());
    EXPECT_FALSE(Book3D().Processing());
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
}

TEST_F(FlipBookTest, CoversCloseAndOpenOnlyTheWayTheyTurn) {
    Open(ThreePages());
    // On the first page a drag to the right closes the front cover.
    DragAcross(-2.8f, 2.5f, 12);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Cover().progress, 1.0f);
    // Closing the cover is not a page change: the index stays, so opening the book again shows the
    // same spread.
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0) << "still at the first page";
    EXPECT_FLOAT_EQ(SceneVolume(), -40.0f) << "a closed book is silent";
    // Closed on its front, only a drag from right to left opens it.
    DragAcross(1.8f, 3.2f);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Cover().progress, 1.0f);
    // A book closed on its front lies on the right half, so both drags begin there. They differ in
    // direction: the one before ran to the right and did nothing, this one runs to the left and
    // opens the cover.
    DragAcross(3.2f, -2.5f, 12);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Cover().progress, 0.0f);
    EXPECT_FLOAT_EQ(SceneVolume(), 0.0f);
    ExpectSpread(0);

    // On the last page a drag to the left closes the back cover, and one to the right opens it again.
    Player().SwitchToPage(2);
    ASSERT_TRUE(SettleBook());
    // The last page has no next one, so the drag that would turn a page elsewhere takes the back
    // cover instead.
    DragAcross(2.8f, -2.5f, 12);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Cover().progress, -1.0f);
    // Closed on its back, the book lies on the left half, so the opening drag has to begin there.
    DragAcross(-2.8f, 2.5f, 12);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Cover().progress, 0.0f);
    ExpectSpread(2);
}

TEST_F(FlipBookTest, AReleasedCoverThatFallsBackBringsTheSoundBack) {
    Open(ThreePages());
    Press(ScreenOf(OnPage(-2.8f, 0.0f)));
    // Ten moves of 0.16 bring the finger from -2.8 to -1.2, still left of the spine: enough to
    // lift the cover and lower the sound, but not enough to close it.
    for (int step = 1; step <= 10; ++step)
        Move(ScreenOf(OnPage(-2.8f + (0.16f * static_cast<float>(step)), 0.0f)));
    // A moving cover has its own flag, apart from Flipping, which the page turns report.
    EXPECT_TRUE(Book3D().CoverFlipping());
    EXPECT_GT(Cover().progress, 0.05f);
    EXPECT_LT(SceneVolume(), -1.0f);
    Release(ScreenOf(OnPage(-1.2f, 0.0f)));
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Cover().progress, 0.0f) << "not far enough: it opens again";
    EXPECT_FLOAT_EQ(SceneVolume(), 0.0f) << "the volume followed the cover down";
}

// A button of a page scene, counting what the book sends it.
class PageButton : public BookPlayer::Components::ButtonComponent {
public:
    // None of the three overrides calls the base class, so a tap is counted and sets off nothing a
    // real button would do.
    void OnPointerDown(Engine::PointerEventData& /*data*/) override { ++downs; }
    void OnPointerUp(Engine::PointerEventData& /*data*/) override { ++ups; }
    void OnPointerClick(Engine::PointerEventData& /*data*/) override { ++clicks; }
    int downs = 0;
    int ups = 0;
    int clicks = 0;
};

// Something else on a page that takes clicks, such as a pages panel: not a button of the spread.
class ClickTaker : public BookPlayer::Components::BaseComponent, public Engine::PointerClickHandler {
public:
    // It takes clicks through the same handler interface as a button but does not derive from
    // ButtonComponent, and that difference is what keeps its count at 0.
    void OnPointerClick(Engine::PointerEventData& /*data*/) override { ++clicks; }
    int clicks = 0;
};

TEST_F(FlipBookTest, TapsOnAPageReachTheButtonsOfItsSpreadUnderTheFinger) {
    // A button on the right page, 600 to 800 of the spread's 1024 across and 100 to 400 of its 768 down.
    Open(Description({ReadPage(1, 0, "", R"({"id": 11, "position": [600, 100, 0], "scale": [200, 300, 1]},
                                             {"id": 12, "position": [0, 0, 0], "scale": [100, 100, 1]})"),
                      ReadPage(2, 1)},
                     2));
    // Node 11 gets two behaviours, the button and the click taker, so one tap reaches the place of
    // both and shows which kind is served. Node 12 lies in a corner of the left page and must stay
    // untouched.
    auto& button = Player().project->ReferencedNode(11)->GetObject().AddBehaviour<PageButton>();
    auto& elsewhere = Player().project->ReferencedNode(12)->GetObject().AddBehaviour<PageButton>();
    auto& other = Player().project->ReferencedNode(11)->GetObject().AddBehaviour<ClickTaker>();
    // Finger positions come from the collider's bounds in the world, so they follow the page
    // wherever the open book places it.
    const Engine::Aabb bounds = Cover().RightPageCollider()->WorldBounds();
    const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
    const glm::vec3 size = bounds.max - bounds.min;
    // Spread point (0.68, 0.3): on the right page, at 36 % of its width and 30 % of its height from the far edge.
    const glm::vec2 on = ScreenOf({centre.x - (0.14f * size.x), bounds.max.y, centre.z + (0.2f * size.z)});
    // 0.68 of 1024 is about 696 and 0.3 of 768 about 230, both inside the button's 600 to 800 and
    // 100 to 400.
    Press(on);
    EXPECT_EQ(button.downs, 1);
    Release(on);
    EXPECT_EQ(button.ups, 1);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(elsewhere.downs + elsewhere.clicks, 0);
    EXPECT_EQ(other.clicks, 0) << "only buttons take taps on the spread";
    // Off the button: nothing. A long press: down and up, but no click.
    const glm::vec2 off = ScreenOf({centre.x + (0.3f * size.x), bounds.max.y, centre.z});
    // 80 % across the right page is 0.9 of the spread, about 922 of 1024, past the button's edge
    // at 800.
    Press(off);
    Release(off);
    Press(on);
    Frames(40);
    Release(on);
    // Two presses on the button, the tap and the long one, give two downs and two ups. The press
    // beside it adds none, and the long one adds no click.
    EXPECT_EQ(button.downs, 2);
    EXPECT_EQ(button.ups, 2);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
}

TEST_F(FlipBookTest, PageProgressSharesTheBookAroundItsPopUpScenes) {
    std::vector<std::string> scenes;
    scenes.reserve(10);
    for (int index = 0; index < 10; ++index)
        scenes.push_back(index == 3 || index == 4 ? PopUpPage(index + 1, index, "") : ReadPage(index + 1, index));
    Open(Description(scenes, 10));
    // The pop-up scenes at indexes 3 and 4 both sit at 0.5. The three pages before them share the
    // first half in steps of 0.5 / 3, and the five after them share the second in steps of 0.5 /
    // 5, ending at 1.
    const std::vector<float> expected{0.0f, 0.1667f, 0.3333f, 0.5f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    // An ASSERT, so that a list of another length stops the test before the loop indexes past its
    // end.
    ASSERT_EQ(Book3D().pagesProgress.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(Book3D().pagesProgress[k], expected[k], 1e-3f) << k;
    EXPECT_EQ(Cover().bookProgress, 0.0f);
}

TEST_F(FlipBookTest, WithoutPopUpScenesPagesSpreadOverTheSecondHalf) {
    Open(ThreePages());
    // Three pages share the half from 0.5 to 1 in steps of 1/6. The first page already takes one
    // step, so it lies at about 0.667 and not at 0.5.
    const std::vector<float> expected{0.5f + (1.0f / 6.0f), 0.5f + (2.0f / 6.0f), 1.0f};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(Book3D().pagesProgress[k], expected[k], 1e-4f) << k;
}

TEST_F(FlipBookTest, TheBooksSettingsDressItsCoversAndTheRoom) {
    // Three forms of a setting: a plain key, a table of keys by locale, and a number that names no
    // picture.
    const std::string book = ThreePages(R"("settings": {"cover-front": "left2", "table": {"en": "right1",
        "default": "left1"}, "floor": 7},)");
    // Set before the book opens, so that the table's "en" entry is in force when its settings are
    // applied.
    Player().locale = "en";
    Open(book);
    const auto front = Cover().coverMaterialsInstance[0]->MainTexture();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->Width(), 64) << "the book's picture, not the default cover";
    EXPECT_NE(Book3D().tableMaterial->MainTexture(), Book3D().defaultTable);
    EXPECT_EQ(Book3D().floorMaterial->MainTexture(), Book3D().defaultFloor)
        << "a setting that is no key changes nothing";
    // The settings do not name a background, so this one must keep its default, just as the floor
    // does with its unusable value.
    EXPECT_EQ(Book3D().backgroundMaterial->MainTexture(), Book3D().defaultBackground);
}

TEST_F(FlipBookTest, PagesWithTextTakeTheShaderOfTheirLayers) {
    Open(
        Description({ReadPage(1, 0, R"("text": "left1", "karaoke": "right1", "active": "left2",)"),
                     ReadPage(2, 1, R"("text": "left2", "karaoke": "right2",)"), ReadPage(3, 2, R"("text": "left0",)")},
                    3));
    const auto shaderOf = [this](int page) {
        return Player().project->pages[static_cast<std::size_t>(page)]->LeftPage()->GetShader()->Name();
    };
    // The shader follows from the layers a page names: text, karaoke and active together, text
    // with karaoke, or text alone.
    EXPECT_EQ(shaderOf(0), "FlipBook/PageKaraokeActive");
    EXPECT_EQ(shaderOf(1), "FlipBook/PageKaraoke");
    EXPECT_EQ(shaderOf(2), "FlipBook/PageText");
    BookPlayer::Scene& first = *Player().project->pages[0];
    for (const auto& material : {first.LeftPage(), first.RightPage()}) {
        EXPECT_EQ(material->GetFloat("_Index"), 1.0f);
        // -1 stands for no region being pressed; a button puts its own region here while it is
        // held down.
        EXPECT_EQ(material->GetFloat("_Active"), -1.0f);
        // One layer picture spans the whole spread, so each page's material shows half its width.
        // The offsets tell the sides apart: 0 on the left page and 0.5 on the right.
        EXPECT_EQ(material->GetTextureScale("_TextTex"), glm::vec2(0.5f, 1.0f));
    }
    EXPECT_EQ(first.LeftPage()->GetTextureOffset("_KaraokeTex"), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(first.RightPage()->GetTextureOffset("_KaraokeTex"), glm::vec2(0.5f, 0.0f));
    // The text layer lies over the page: page 0's text is page 1's left picture, green and white across the
    // spread, so the left page shows green where its own picture is red.
    const Engine::Image shot = Shot();
    EXPECT_TRUE(Near(ColorOnPage(shot, -2.6f, 0.0f), PageColor(1)));
}

// While pressed, a button marks its region on the open pages; a Settings button keeps its look, but marks them too.
TEST_F(FlipBookTest, EveryButtonMarksThePagesWhilePressed) {
    const std::string look = R"("normal": {"materials": [{"key": "left1"}], "vertices": [[0,0,0],[0,1,0],[1,1,0],
        [1,0,0]], "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]})";
    // Both buttons share one look; node 11 has the SETTINGS type and node 12 names no type at all.
    const std::string buttons = R"({"id": 11, "components": {"button": {"ui_type": "SETTINGS", )" + look +
                                R"(}}}, {"id": 12, "components": {"button": {)" + look + "}}}";
    Open(Description({ReadPage(1, 0, R"("text": "left1", "karaoke": "right1",)", buttons), ReadPage(2, 1)}, 2));
    BookPlayer::Scene& first = *Player().project->pages[0];
    for (const int id : {11, 12}) {
        SCOPED_TRACE(id);
        auto* button = Player().project->ReferencedNode(id)->GetObject().GetBehaviour<ButtonComponent>();
        ASSERT_TRUE(button);
        // The handlers are called directly with a default event, so neither the ray cast nor the
        // place of the button on the page plays a part.
        Engine::PointerEventData data;
        button->OnPointerDown(data);
        // The region is asked of the button, so the test holds however the regions are numbered.
        // Both materials must carry it, since a region belongs to the spread and not to one side.
        const auto region = static_cast<float>(button->GetKaraokeIndex());
        for (const auto& material : {first.LeftPage(), first.RightPage()})
            EXPECT_EQ(material->GetFloat("_Active"), region);
        button->OnPointerUp(data);
        for (const auto& material : {first.LeftPage(), first.RightPage()})
            EXPECT_EQ(material->GetFloat("_Active"), -1.0f);
    }
}

TEST_F(FlipBookTest, ReadAlongColoursTheWordsOfThePageAsTheyAreRead) {
    // The text layer is page 1's picture, green and white across the spread; the read-along map says that every
    // texel is word 0 of region 1, read in the narration's first second.
    const std::string words = R"({"id": 10, "components": {"audio": {"key": "narration"},
        "karaoke": {"highlight_color": "#ff00ff", "timings": [{"from": 0.0, "to": 1.0}]}}})";
    Open(Description({ReadPage(1, 0, R"("text": "left1", "karaoke": "words",)", words), ReadPage(2, 1)}, 2, "",
                     R"(, "sounds": {"narration": {"tone": 330, "seconds": 2}})",
                     R"(, "words": {"color": "#010000", "width": 8, "height": 6, "format": "png"})"));
    // The plain colour is checked before the narration starts, so the highlight seen later must
    // come from playing it.
    EXPECT_TRUE(Near(ColorOnPage(Shot(), -2.6f, 0.0f), PageColor(1))) << "nothing read yet";
    Player().project->ReferencedNode(10)->audioComponent->Play(false);
    // Twenty frames end inside the word's span of 0 to 1 second. The sixty that follow run past
    // its end, and the text has to take back its own colour.
    Frames(20);
    const Engine::Image reading = Shot();
    EXPECT_TRUE(Near(ColorOnPage(reading, -2.6f, 0.0f), {255, 0, 255, 255}, 60)) << "the word being read";
    EXPECT_TRUE(Near(ColorOnPage(reading, 2.6f, 0.0f), {255, 0, 255, 255}, 60)) << "on both pages";
    Frames(60);
    EXPECT_TRUE(Near(ColorOnPage(Shot(), -2.6f, 0.0f), PageColor(1))) << "read";
}

TEST_F(FlipBookTest, PerspectiveCamerasOfTheBookSteerItsCameraInsteadOfMakingTheirOwn) {
    Open(Description({ReadPage(1, 0), PopUpPage(2, 1, R"({"id": 20, "position": [0, 30, -40], "rotation": [10, 0, 0],
                        "components": {"camera": {"projection": "perspective", "background": "#203040"}}},
                       {"id": 21, "position": [0, 0, -10], "components": {"camera": {}}})")},
                     2));
    const BookPlayer::Node& perspective = *Player().project->ReferencedNode(20);
    const BookPlayer::Node& orthographic = *Player().project->ReferencedNode(21);
    // A perspective camera on a pop-up page gets no camera of its own, so renderCamera is null and
    // must be checked before use. The orthographic one beside it does get one.
    EXPECT_FALSE(perspective.cameraComponent->renderCamera) << "the book's camera draws the pop-up scene";
    EXPECT_TRUE(orthographic.cameraComponent->renderCamera);
    Player().NextPage();
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Camera().GetCameraView(), FlipBook::CameraView::Front);
    // The node's background reaches the book's camera: the blue part of #203040 is 0x40, or 64 of
    // 255.
    EXPECT_NEAR(Camera().rayCamera->Background().b, 64.0f / 255.0f, 0.01f);
    // Updating the component moves the target of the book's camera to the node's position, which
    // is how the node steers without drawing.
    perspective.cameraComponent->UpdatePosition();
    EXPECT_NEAR(glm::length(Camera().targetPosition - perspective.GetTransform().Position()), 0.0f, 1e-4f);
}

TEST_F(FlipBookTest, TheEffectFallsBackToItsBaseStepsWithoutANewOrAnOldScene) {
    Open(ThreePages());
    bool unloaded = false;
    Player().UnloadScene([&unloaded] { unloaded = true; });
    // The callback and the book's own effect may finish at different times, so the test waits for
    // both before it looks at the result.
    ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }));
    ASSERT_TRUE(SettleBook());
    // With no current scene, the switch that follows has no old page to lift, which is the case
    // being tried.
    EXPECT_EQ(Player().GetCurrentScene(), nullptr);
    EXPECT_EQ(Cover().progress, 0.0f) << "the book still lies open";
    // The next page comes with no old page to turn from.
    bool shown = false;
    Player().SwitchToPage(1, [&shown] { shown = true; });
    ASSERT_TRUE(RunUntil([&shown] { return shown; }));
    ASSERT_TRUE(SettleBook());
    ExpectSpread(1);
}

TEST_F(FlipBookTest, PopUpFiguresStandUpInTheFrontViewAndLieDownWhenThePageTurns) {
    const std::string figure =
        R"({"id": 20, "position": [-8, 12, -3], "picture": "left1", "width": 12, "height": 18},
           {"id": 21, "position": [10, 10, 4], "picture": "left2", "width": 8, "height": 14})";
    Open(Description({ReadPage(1, 0), PopUpPage(2, 1, figure), ReadPage(3, 2)}, 3));
    const BookPlayer::Node& front = *Player().project->ReferencedNode(20);
    Player().NextPage();
    // While the page turns the figures lie flat and unseen...
    ASSERT_TRUE(RunUntil([&front] { return front.LocalRotation().x == -90.0f; }));
    // Lying flat is not enough: the renderer is off as well, so the figure cannot show through
    // while the page moves over it.
    EXPECT_FALSE(front.meshComponent->meshRenderer->Enabled());
    ASSERT_TRUE(SettleBook());
    // ...then stand up, seen from the front.
    EXPECT_EQ(Camera().GetCameraView(), FlipBook::CameraView::Front);
    EXPECT_NEAR(front.LocalRotation().x, 0.0f, 1e-3f);
    EXPECT_TRUE(front.meshComponent->meshRenderer->Enabled());
    // Three units left of the origin of a figure 12 wide falls in the coloured half of the
    // picture; the other half is white and would prove little.
    const glm::vec2 at = ScreenOf(front.GetTransform().TransformPoint({-3.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(Shot().Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), PageColor(1)))
        << "the figure's picture, standing";

    // A tilt of the device swings the camera round.
    const glm::vec3 still = Camera().rayCamera->GetTransform().Position();
    // The reading is sent again before each frame, as a held device would do, and the camera gets
    // 90 frames to follow it.
    for (int k = 0; k < 90; ++k) {
        Platform().Inject(Engine::AccelerationEvent{{0.2f, -0.5f, -0.8f}});
        Frames(1);
    }
    EXPECT_GT(glm::length(Camera().rayCamera->GetTransform().Position() - still), 1.0f);

    Player().NextPage();
    // The wait ends at -80, on the way down, and not at the full -90. The figures must begin to
    // lie down while their page is still there.
    ASSERT_TRUE(RunUntil([&front] { return front.LocalRotation().x < -80.0f; })) << "they lie down before it goes";
    ASSERT_TRUE(SettleBook());
    // A read page takes the camera back to the top view, so turning away from a pop-up page also
    // undoes its view.
    EXPECT_EQ(Camera().GetCameraView(), FlipBook::CameraView::Top);
    EXPECT_EQ(Player().GetCurrentPageIndex(), 2);
    ExpectSpread(2);
}

// The book served over the loopback server, so that a page's pictures can be held back.
class SlowPages : public FlipBookTest {
protected:
    void OpenServed() {
        Book(ThreePages());
        server.ServeFolder("/books/", folder.Path());
        ASSERT_TRUE(Load(server.Url("/books/book")).completed);
        // Settling first means the requests of the opening are over, so a stall set up by a test
        // falls on the page it turns to.
        ASSERT_TRUE(SettleBook());
    }
    // Matches the end of the path with the slash included, so only the whole file name counts,
    // whatever folder it was served from.
    std::size_t PictureRequests(const std::string& name) {
        std::size_t count = 0;
        for (const auto& request : server.Requests())
            count += request.path.ends_with("/" + name + ".png") ? 1 : 0;
        return count;
    }
    Testing::LoopbackServer server;
};

TEST_F(SlowPages, AFingerTurnThatFallsBackBeforeItsPageLoadedWaitsThenPutsTheOldPageBack) {
    OpenServed();
    server.FailReply(1, Testing::Fault::Stall);
    // Far enough sideways to start, and let go at once.
    const glm::vec2 from = ScreenOf(OnPage(3.0f, 0.0f));
    Press(from);
    // Twenty pixels in one move are enough to begin a turn, which also begins loading the next
    // page, whose reply is now stalled.
    Move(from - glm::vec2(20.0f, 0.0f));
    ASSERT_TRUE(Book3D().Flipping());
    Release(from - glm::vec2(20.0f, 0.0f));
    Frames(20);
    // The page is already back at 0, yet the load is still out. The book must stay busy until it
    // ends, or a second turn could begin on top of a page that is half loaded.
    EXPECT_TRUE(Book3D().Loading());
    EXPECT_TRUE(Book3D().Processing()) << "nothing else starts until the page is in";
    EXPECT_EQ(Cover().pagesProgress, 0.0f);
    server.ReleaseStalls();
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    ExpectSpread(0);
    // The abandoned page stays loaded: turning to it now asks the server for nothing more.
    const std::size_t asked = PictureRequests("left1") + PictureRequests("right1");
    // The request count was taken just before this turn. An equal count afterwards shows that the
    // files fetched for the abandoned turn were used again.
    DragAcross(2.8f, -1.5f);
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 1);
    EXPECT_EQ(PictureRequests("left1") + PictureRequests("right1"), asked);
    ExpectSpread(1);
}

TEST_F(SlowPages, AFingerTurnThatCompletesBeforeItsPageLoadedWaitsThenTurns) {
    OpenServed();
    server.FailReply(1, Testing::Fault::Stall);
    // Flung: fast enough to go on by itself.
    DragAcross(2.8f, -1.0f, 3);
    // The sheet finishes its way over without its page's files. The turn as a whole does not: the
    // index moves once they are in.
    ASSERT_TRUE(RunUntil([this] { return Cover().pagesProgress == 1.0f; }));
    Frames(10);
    EXPECT_TRUE(Book3D().Loading());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0) << "waiting for the page";
    server.ReleaseStalls();
    ASSERT_TRUE(SettleBook());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 1);
    ExpectSpread(1);
}

// Counts of what lives.
struct Alive {
    // Each member's initialiser reads a live counter, so building an Alive takes the snapshot at
    // that moment. A new member needs an initialiser too, or the constant built without arguments
    // in UnloadNow would not compile.
    int objects = Engine::Object::LiveCount();
    int meshes = Engine::Mesh::LiveCount();
    int materials = Engine::Material::LiveCount();
    int textures = Engine::Texture::LiveCount();
};

// A book opened and closed once first, so that what the engine makes on first use (the tween host, the draw
// path's blank texture) is counted before; then opened again, unloaded mid-turn, and counted once more.
class UnloadMidTurn : public SlowPages {
protected:
    // Hides the base version and calls it for the warm-up round. A test then starts with the book
    // open a second time and the counts of the closed state already in hand.
    void OpenServed() {
        SlowPages::OpenServed();
        UnloadAndWait();
        // Replaces the counts taken when the fixture was built, which lack what the engine made
        // during the first opening.
        before = Alive();
        ASSERT_TRUE(Load(server.Url("/books/book")).completed);
        ASSERT_TRUE(SettleBook());
    }
    void UnloadAndWait() {
        bool unloaded = false;
        Player().Unload([&unloaded] { unloaded = true; });
        ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }));
        // Two more frames run after the callback, to let any removal left to a later frame happen
        // before the counts are read.
        Frames(2);
    }
    void UnloadNow() {
        bool unloaded = false;
        Player().Unload([&unloaded] { unloaded = true; });
        ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }));
        Frames(2);
        // The player must have let go of the book and cleared both flags, although the turn that
        // set them never reached its end.
        EXPECT_FALSE(Player().flipBook);
        EXPECT_FALSE(Player().busy);
        EXPECT_FALSE(Player().loading);
        ASSERT_TRUE(SettleBook());
        // The turn was lowering the scene volume when it was cut off, so the unload has to restore
        // it for the next book.
        EXPECT_FLOAT_EQ(SceneVolume(), 0.0f);
        // Taken after settling, so that it compares one closed state with another.
        const Alive after;
        EXPECT_EQ(after.objects, before.objects);
        EXPECT_EQ(after.meshes, before.meshes);
        EXPECT_EQ(after.materials, before.materials);
        EXPECT_EQ(after.textures, before.textures);
    }
    Alive before;
};

TEST_F(UnloadMidTurn, AButtonTurnLeavesNothingBehind) {
    OpenServed();
    Player().NextPage();
    // Returns as soon as the turn is under way, so the unload comes early in it, with the turning
    // page and its shadow in use.
    ASSERT_TRUE(RunUntil([this] { return Book3D().Flipping(); }));
    UnloadNow();
}

TEST_F(UnloadMidTurn, AFingerHoldingAPageWhoseAssetsLoadLeavesNothingBehind) {
    OpenServed();
    server.FailReply(1, Testing::Fault::Stall);
    const glm::vec2 from = ScreenOf(OnPage(2.8f, 0.0f));
    Press(from);
    for (int step = 1; step <= 5; ++step)
        Move(from - glm::vec2(10.0f * static_cast<float>(step), 0.0f));
    ASSERT_TRUE(Book3D().Loading());
    // Confirms that the fade has begun; otherwise the later check for a volume of 0 would pass
    // without anything having been restored.
    ASSERT_LT(SceneVolume(), -0.5f);
    UnloadNow();
    // The finger lifts after its book has gone, and the stalled replies arrive later still.
    // Neither may bring back or touch anything of the unloaded book.
    Release(from);
    server.ReleaseStalls();
    Frames(5);
    // Nothing is stuck: the book opens again.
    ASSERT_TRUE(Load(server.Url("/books/book")).completed);
    ASSERT_TRUE(SettleBook());
    ExpectSpread(0);
}

} // namespace
