/*
 * Loads small generated books on a headless platform and checks a strip of page thumbnails in a
 * HUD through injected pointer events, item positions and pixels read back. PanelBook writes the
 * book as JSON, Open loads it and finds the panel on node 41, and Send, Tap and DragTo turn scene
 * points into screen pixels through Pixel, running a frame after an event. Open has to come first
 * in a test, since the other helpers read the panel pointer it sets. Expected positions follow
 * from the size and step in the panel's JSON.
 */
#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "player/PlayerFixture.h"
#include "player/actions/input/SwipeAction.h"
#include "player/components/PagesPanelComponent.h"
#include "player/components/PagesPanelItem.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::PagesPanelItem;
using BookPlayer::Components::PagesPanelComponent;

namespace {

// The 4:3 shape matters: with 29 scene units in the height, 29 * 4 / 3 = 38.7 units are seen
// across, and the scrolling range tested below is worked out from that.
constexpr glm::ivec2 SCREEN{128, 96};
constexpr float PIXELS_PER_UNIT = 96.0f / 29.0f;
// The scene's origin lands in the middle of the screen: (-9, -10) becomes x 64 - 29.8 = 34.2 and y
// 48 - 33.1 = 14.9. Y is not flipped, and both the injected events and the pixels read back rely
// on this one mapping.
glm::vec2 Pixel(glm::vec2 scene) {
    return glm::vec2(SCREEN) / 2.0f + scene * PIXELS_PER_UNIT;
}

// `pages` pages with thumbnails (screen-ID pictures in shades of red), a HUD that asks for one too, and the pages
// panel of `panel` as node 41 of the HUD. The first page carries a swipe action that starts with it.
std::string PanelBook(int pages, const std::string& panel, const char* nodeExtra = R"("position": [-12, -10, 0],)",
                      const std::string& hudNodes = "") {
    // The frame picture is fully transparent, so it adds no colour of its own to the thumbnails
    // whose pixels are read.
    std::string pictures = R"("frame": {"color": "#00000000", "width": 4, "height": 4, "format": "png"})";
    std::string scenes;
    for (int page = 1; page <= pages; ++page) {
        // Page 1 gets red 235, page 2 215 and page 3 195, so a pixel tells which page it shows.
        // Page 12 still gets 15; from page 13 on the value would be negative and no longer a
        // colour.
        pictures +=
            fmt::format(R"(, "screen-{}": {{"color": "#{:02x}0000", "width": 8, "height": 6, "format": "png"}})", page,
                        255 - page * 20);
        // The trailing comma is wanted, because the HUD scene follows the last page in the array.
        // Camera nodes are numbered 100, 200 and so on, clear of the HUD's nodes 40 and 41.
        scenes += fmt::format(R"({{"id": {}, "type": "scene2d", "has_thumbnail": true, "actions": [{}], "nodes": [
            {{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}}]}},)",
                              page, page == 1 ? R"({"type": "Swipe", "id": 90, "autostart": true})" : "", page * 100);
    }
    // `nodeExtra` stands in front of "components" and must end with a comma unless empty;
    // `hudNodes` comes after node 41 and must begin with one.
    return fmt::format(R"({{"pictures": {{{}}}, "project": {{"uuid": "pages-panel", "scenes": [{}
        {{"id": 99, "type": "hud", "has_thumbnail": true, "actions": [], "nodes": [
            {{"id": 40, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
            {{"id": 41, {} "components": {{"pages_panel": {}}}}} {}]}}]}}}})",
                       pictures, scenes, nodeExtra, panel, hudNodes);
}

class PagesPanel : public Testing::PlayerFixture {
protected:
    PagesPanel() : PlayerFixture(SCREEN) {}

    // Returns void because gtest's ASSERT macros leave the function with a plain return. The panel
    // is looked up by node 41, the id that PanelBook gives it.
    void Open(const std::string& description) {
        ASSERT_TRUE(Load(PlayerFixture::Book(description)).completed);
        ASSERT_TRUE(Settle());
        Frames(70);
        panel = dynamic_cast<PagesPanelComponent*>(Player().project->ReferencedNode(41)->meshComponent.Get());
        ASSERT_TRUE(panel);
    }
    PagesPanelItem& Item(std::size_t index) { return *panel->Items().at(index); }
    // The thumbnail's centre in the scene.
    glm::vec2 At(std::size_t index) { return glm::vec2(Item(index).GetTransform().Position()); }
    float ScrollX() const { return panel->Scroller()->GetTransform().LocalPosition().x; }
    float ScrollY() const { return panel->Scroller()->GetTransform().LocalPosition().y; }

    // A frame runs after each event, so a press, a move and a release reach the player in separate
    // frames. The pointer id stays 0, which makes successive calls one touch.
    void Send(Engine::PointerEvent::Phase phase, glm::vec2 scene) {
        Platform().Inject(Engine::PointerEvent{phase, 0, Pixel(scene)});
        Frames(1);
    }
    // Press and release are one frame apart, far below the 0.3 s that no longer counts as a tap.
    void Tap(glm::vec2 scene) {
        Send(Engine::PointerEvent::Phase::Down, scene);
        Send(Engine::PointerEvent::Phase::Up, scene);
    }
    // Pressed at `from` and moved toward `to`: the drag begins after the first 4 units (past the threshold), and
    // what follows, `to` minus that point, is what the strip is dragged by. Held at `to`.
    static constexpr float BEGIN = 4.0f;
    // Dragging from (-5, -10) to (13, -10) begins at (-1, -10) and covers the other 14 units in
    // five moves of 2.8. The two points must lie more than BEGIN apart, or the later moves would
    // run backwards; equal points have no direction to normalise. The caller sends the release.
    void DragTo(glm::vec2 from, glm::vec2 to) {
        Send(Engine::PointerEvent::Phase::Down, from);
        const glm::vec2 begun = from + glm::normalize(to - from) * BEGIN;
        Send(Engine::PointerEvent::Phase::Move, begun);
        for (int step = 1; step <= 5; ++step)
            Send(Engine::PointerEvent::Phase::Move, begun + (to - begun) * (static_cast<float>(step) / 5.0f));
    }
    // Without a finished frame the result is a default colour. The coordinates are cut to whole
    // pixels, so ask for points well inside an area and not on its edge.
    Engine::Color32 Seen(glm::vec2 scene) {
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        const glm::vec2 at = Pixel(scene);
        return frame ? frame->Pixel(static_cast<int>(at.x), static_cast<int>(at.y)) : Engine::Color32{};
    }

    PagesPanelComponent* panel = nullptr;
};

constexpr const char* ROW = R"({"image": "frame", "size": [4, 3], "step": [1, 0]})";

// The first centre is at 3, one gap of 1 plus half the width of 4, and the next ones follow at 4 +
// 1 = 5 units: 3, 8, 13.
TEST_F(PagesPanel, ARowOfThumbnailsOneGapApartWithTheCurrentPageLit) {
    Open(PanelBook(3, ROW));
    EXPECT_TRUE(panel->Horizontal());
    ASSERT_EQ(panel->Items().size(), 3U) << "the HUD gets none";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Item(i).GetTransform().LocalPosition(), glm::vec3(3.0f + 5.0f * static_cast<float>(i), 0, 0));
    EXPECT_EQ(Item(0).GetObject().Name(), "Scene-1");
    const auto bounds = panel->GetCollider()->WorldBounds();
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 106.0f, 1e-3f) << "min(100, 10 x 20) + 4 + 2";
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 5.0f, 1e-3f);
    EXPECT_TRUE(Item(0).Active());
    EXPECT_FALSE(Item(1).Active());
    EXPECT_FLOAT_EQ(Item(0).GetMaterial()->GetFloat("_Active"), 1.0f);
    // The page's picture, lit for the current page and dimmed for the others.
    const Engine::Color32 lit = Seen(At(0));
    const Engine::Color32 dimmed = Seen(At(1));
    EXPECT_NEAR(lit.r, 235, Testing::PIXEL_TOLERANCE);
    EXPECT_NEAR(dimmed.r, 215 * 0.78, Testing::PIXEL_TOLERANCE);
    EXPECT_EQ(dimmed.g, 0);
}

TEST_F(PagesPanel, AShortStillTapJumpsToItsPage) {
    Open(PanelBook(3, ROW));
    // Held too long, then moved too far: no switch.
    Send(Engine::PointerEvent::Phase::Down, At(2));
    // 18 frames are 0.3 s at 60 frames per second, the hold that must not count as a tap.
    Frames(18);
    Send(Engine::PointerEvent::Phase::Up, At(2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0) << "0.3 s is no tap";
    EXPECT_TRUE(Item(0).Active()) << "the press highlight lasts a frame only";
    EXPECT_FALSE(Item(2).Active());
    Tap(At(2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 2);
    // One more frame lets the items take up the new page before their lit state is read.
    Frames(1);
    EXPECT_TRUE(Item(2).Active());
    EXPECT_FALSE(Item(0).Active());
}

// A HUD button lies under the panel, which draws above it: the thumbnail over the button takes the tap.
TEST_F(PagesPanel, AThumbnailTakesTheTapFromAButtonUnderIt) {
    // The button's quad reaches 2 units to each side of (1, -10), and the third thumbnail's centre
    // is at -12 + 13 = 1, so the two overlap.
    const std::string button = R"(, {"id": 42, "position": [1, -10, 1], "components": {"button": {
        "normal": {"materials": [{"key": "frame"}], "vertices": [[-2,-2,0],[-2,2,0],[2,2,0],[2,-2,0]],
                   "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}}}})";
    Open(PanelBook(3, ROW, R"("position": [-12, -10, 0], "render_order": 1,)", button));
    // Guards the set-up: if the layout changed, the tap could miss the button and the test would
    // prove nothing about which of the two takes it.
    ASSERT_NEAR(At(2).x, 1.0f, 1e-4f);
    Tap(At(2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 2);
}

TEST_F(PagesPanel, AHiddenPageLeavesNoGap) {
    Open(PanelBook(3, ROW));
    Player().project->scenes[1]->isEnabled = false;
    // Setting isEnabled directly tells the panel nothing here, so the test raises the flag itself;
    // the next test goes through UpdatePages instead. The third thumbnail then moves from 13 to
    // the second one's place at 8.
    panel->updateRequired = true;
    Frames(1);
    EXPECT_FALSE(Item(1).GetObject().ActiveSelf());
    EXPECT_EQ(Item(2).GetTransform().LocalPosition(), glm::vec3(8, 0, 0));
}

TEST_F(PagesPanel, AnOpenPanelFollowsAChangeOfThePageList) {
    Open(PanelBook(3, ROW));
    ASSERT_TRUE(Item(1).GetObject().ActiveSelf());
    Player().project->scenes[1]->isEnabled = false;
    Player().project->UpdatePages();
    Frames(1);
    EXPECT_FALSE(Item(1).GetObject().ActiveSelf());
    EXPECT_EQ(Item(2).GetTransform().LocalPosition(), glm::vec3(8, 0, 0));
}

TEST_F(PagesPanel, ARowStretchesHalfAsFarPastItsEndAndComesBack) {
    Open(PanelBook(8, R"({"image": "frame", "size": [4, 3], "step": [2, 0]})"));
    // Eight thumbnails 6 units apart, 38.7 units seen: the strip scrolls by 2 + 48 - 38.7.
    const float range = 2.0f + 48.0f - 29.0f * 4.0f / 3.0f;
    // Of the 12 units moved, the first 4 are spent on beginning the drag, which leaves a scroll of
    // -8.
    DragTo(At(1), At(1) + glm::vec2(-12, 0));
    EXPECT_NEAR(ScrollX(), -8.0f, 0.05f) << "within the range the strip follows the finger";
    EXPECT_NEAR(panel->ScrollArea().z, range, 0.05f);
    Send(Engine::PointerEvent::Phase::Up, At(1) + glm::vec2(-12, 0));
    Frames(60);
    EXPECT_LE(ScrollX(), -8.0f) << "it glides on";
    // Holds just when ScrollX is not below -range by more than a thousandth, so it checks the far
    // end without fixing where the glide stops.
    EXPECT_NEAR(std::max(ScrollX(), -range), ScrollX(), 1e-3f) << "and stops at the end";
    const float before = ScrollX();
    // Back past the start: half the overshoot shows, and the release pulls it in.
    DragTo({-5, -10}, {13, -10});
    // The finger drags the strip right by 18 - 4 = 14. If it rested at -8, the offset is -14 + 8 =
    // -6: 6 units past the start, of which 3 show.
    const float offset = -(18.0f - BEGIN) - before;
    EXPECT_LT(offset, 0.0f);
    EXPECT_NEAR(ScrollX(), -offset / 2.0f, 0.1f);
    Send(Engine::PointerEvent::Phase::Up, {13, -10});
    Frames(90);
    EXPECT_NEAR(ScrollX(), 0.0f, 0.01f);
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0) << "dragging the strip turns no page";
}

// The column runs upward: the first centre is at 1 + 1.5 = 2.5 and the second 3 + 1 = 4 higher, at
// 6.5. The drag of 10 units less 4 shows as the full 6, where a row would show half.
TEST_F(PagesPanel, AColumnFollowsTheFingerPastItsEnds) {
    Open(PanelBook(3, R"({"image": "frame", "size": [4, 3], "step": [1, 1]})", R"("position": [12, -12, 0],)"));
    EXPECT_FALSE(panel->Horizontal()) << "x wins no tie";
    EXPECT_EQ(Item(1).GetTransform().LocalPosition(), glm::vec3(0, 6.5f, 0));
    DragTo({12, -8}, {12, -18});
    EXPECT_NEAR(ScrollY(), -6.0f, 0.1f) << "one to one, though nothing lies beyond";
    Send(Engine::PointerEvent::Phase::Up, {12, -18});
    Frames(90);
    EXPECT_NEAR(ScrollY(), 0.0f, 0.01f);
}

// Action 90 starts with the first page, so the same press reaches both it and the panel. Once the
// move of 8 units passes the drag threshold, the strip owns the touch and the swipe must let go.
TEST_F(PagesPanel, DraggingTheStripDropsASwipeOfTheSameTouch) {
    Open(PanelBook(3, ROW));
    auto* swipe = dynamic_cast<BookPlayer::Actions::SwipeAction*>(Player().project->ReferencedAction(90).get());
    ASSERT_TRUE(swipe && swipe->IsActive());
    Send(Engine::PointerEvent::Phase::Down, At(1));
    EXPECT_TRUE(swipe->pressed);
    Send(Engine::PointerEvent::Phase::Move, At(1) + glm::vec2(8, 0));
    EXPECT_FALSE(swipe->pressed);
    Send(Engine::PointerEvent::Phase::Up, At(1) + glm::vec2(8, 0));
}

TEST_F(PagesPanel, AnAnchoredPanelMovesInOnANarrowScreen) {
    Open(PanelBook(3, R"({"image": "frame", "size": [4, 3], "step": [1, 0], "anchored": true})",
                   R"("position": [-20, -10, 0],)"));
    // The panel is placed at -20 and moved 6.5 to the right. If ResetScene moved it again, it
    // would stand at -7.
    EXPECT_FLOAT_EQ(panel->GetTransform().Position().x, -13.5f);
    Player().ResetScene();
    EXPECT_FLOAT_EQ(panel->GetTransform().Position().x, -13.5f) << "never twice";
}

} // namespace
