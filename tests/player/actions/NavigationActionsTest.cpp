/*
 * Opens small books written as JSON strings and checks what their navigation actions do to the
 * pages, the popup and the tooltip. A test lays out scenes with Open and Page, and relations route
 * the exits under test to a watched id. Watch gives that id a label, so a delivery appears in the
 * journal as label and entry point, such as "hud In". Take hands over the journal and empties it,
 * so a check sees only what came since the previous Take. Scene changes are not immediate: Settle
 * or RunUntil has to run between asking for one and checking it.
 */
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerStoreBinding.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/flow/CounterAction.h"
#include "player/actions/navigation/HintAction.h"
#include "player/actions/navigation/PopupAction.h"
#include "player/components/UITextComponent.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Actions::BaseAction;
using Testing::Journal;

namespace {

class NavigationActions : public Testing::ActionsFixture {
protected:
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
    // -1 stands for no scene; the books here use only positive ids, so it cannot be mistaken for
    // one.
    int CurrentId() { return Player().GetCurrentScene() ? Player().GetCurrentScene()->id : -1; }
    int PopupId() { return Player().GetCurrentPopup() ? Player().GetCurrentPopup()->id : -1; }
    // Keeps the project's own page order, so a comparison checks the order as well as which pages
    // remain.
    std::vector<int> PageIds() {
        std::vector<int> ids;
        for (const auto& page : Player().project->pages)
            ids.push_back(page->id);
        return ids;
    }
};

// 301 names scene 2, 302 names scene 1 but lives on page two, and 300 on the HUD names none. 301
// and 302 share the watched id 900 and differ in their entry point, so a wrong firing of 302 would
// show as "page two Stop".
TEST_F(NavigationActions, SceneActionsFireAtSwitchesToTheirSceneButNotWhenAPopupOpens) {
    Open(Page(1, "") + ", " + Page(2, R"({"type": "SceneAction", "id": 301, "scene": 2,
                     "relations": [{"action": 900, "in": "In", "out": "Start"}]},
                    {"type": "SceneAction", "id": 302, "scene": 1,
                     "relations": [{"action": 900, "in": "Stop", "out": "Start"}]})") +
         ", " + Page(3, "", "", "popup") + ", " +
         Page(4, R"({"type": "SceneAction", "id": 300, "autostart": true,
                     "relations": [{"action": 901, "in": "In", "out": "Start"}]})",
              "", "hud"));
    Watch(900, "page two");
    Watch(901, "hud");
    Take();
    Get(300)->Start();
    EXPECT_TRUE(Take().empty()) << "starting it does nothing";
    // SwitchToPage takes a position counted from zero, not a scene id: 1 is the page with id 2.
    Player().SwitchToPage(1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Take(), (Journal{"page two In", "hud In"})) << "the scene's own and the any-scene one";
    Player().ShowPopup(&SceneOf(3));
    ASSERT_TRUE(Settle());
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Take().empty()) << "a popup is no switch";
    // Back to scene 1, which 302 names. It stays silent because its own page has been left.
    Player().SwitchToPage(0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Take(), (Journal{"hud In"})) << "page two is no longer shown";
}

TEST_F(NavigationActions, AScenarioChoosesThePagesAndLeavesTheRatingScenesAlone) {
    Open(Page(1, R"({"type": "Scenario", "id": 310, "objects": [1, 3, 11],
                     "relations": [{"action": 900, "in": "In", "out": "Start"}]},
                    {"type": "Scenario", "id": 311, "relations": [{"action": 900, "in": "In", "out": "Start"}]})",
              Picture(11, "picture", {0, 0, 0})) +
         ", " + Page(2, "") + ", " + Page(3, "") + R"(, {"id": 4, "type": "scene2d", "filter": "RATE_BEFORE",
             "actions": [], "nodes": []})");
    Watch(900, "scenario");
    ASSERT_EQ(PageIds(), (std::vector<int>{1, 2, 3, 4}));
    Get(311)->Start();
    EXPECT_EQ(PageIds(), (std::vector<int>{1, 2, 3, 4})) << "no scenes named: nothing changes";
    Get(310)->Start();
    // Of 1, 2, 3 and 4 the scenario keeps 1 and 3 as named and 4 by its filter, so 2 alone goes.
    EXPECT_EQ(PageIds(), (std::vector<int>{1, 3, 4})) << "a node id enables nothing";
    EXPECT_FALSE(SceneOf(2).isEnabled);
    EXPECT_EQ(Take(), (Journal{"scenario In", "scenario In"}));
}

// The timer of no length starts with the page and so marks a replay, while the counter shows
// whether the page's state went back to its beginning.
TEST_F(NavigationActions, ResetSceneReplaysTheSceneAfterTheDeliveryThatAskedForIt) {
    Open(Page(1, R"({"type": "Counter", "id": 320}, {"type": "ResetScene", "id": 321},
                    {"type": "Timer", "id": 322, "autostart": true, "time": 0,
                     "relations": [{"action": 900, "in": "In", "out": "Complete"}]})"));
    Watch(900, "replayed");
    Take();
    const auto counter = Action<BookPlayer::Actions::CounterAction>(320);
    counter->Start();
    Get(321)->Start();
    EXPECT_EQ(counter->Value(), 1) << "not within the delivery";
    Frames(2);
    ASSERT_TRUE(Settle());
    // The count raised to 1 above is gone, although the same counter object is still being read.
    EXPECT_EQ(counter->Value(), 0);
    EXPECT_EQ(Take(), (Journal{"replayed In"})) << "its actions started again";
    EXPECT_EQ(CurrentId(), 1);
}

TEST_F(NavigationActions, ChangeSceneWaitsForTheSwitchInProgressThenGoesToPagesAndPopups) {
    Open(Page(1, R"({"type": "ChangeScene", "id": 330, "scene": 3}, {"type": "ChangeScene", "id": 331},
                    {"type": "ChangeScene", "id": 332, "scene": 5})") +
         ", " + Page(2, "") + ", " + Page(3, "") + ", " + Page(5, "", "", "popup"));
    Get(330)->Start();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CurrentId(), 3);
    Player().SwitchToPage(0);
    ASSERT_TRUE(Player().loading);
    Get(331)->Start();
    ASSERT_TRUE(Settle());
    // The result tells when the next page was worked out: the switch had left page 3 and was
    // heading for page 1, and it is 2 that follows 1.
    EXPECT_EQ(CurrentId(), 2) << "the next page, once the switch to page one ended";
    Player().SwitchToPage(0);
    Get(332)->Start();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(PopupId(), 5) << "a popup opens over the page";
}

TEST_F(NavigationActions, APopupThatStartsWithItsPageOpensOnceThePageHasArrived) {
    Open(Page(1, R"({"type": "Popup", "id": 350, "scene": 5, "autostart": true})") + ", " +
         Page(2, R"({"type": "Popup", "id": 351, "scene": 5, "autostart": true})") + ", " + Page(5, "", "", "popup"));
    EXPECT_TRUE(RunUntil([this] { return PopupId() == 5; }, 5.0)) << "over the first page of the book";
    ASSERT_TRUE(Settle());
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    // Must hold before the switch: a popup still open from page one would satisfy the next
    // RunUntil at once.
    ASSERT_EQ(PopupId(), -1);
    Player().SwitchToPage(1);
    EXPECT_TRUE(RunUntil([this] { return PopupId() == 5; }, 5.0)) << "over a page switched to";
    EXPECT_EQ(CurrentId(), 2);
    // The popup's id cannot tell which action opened it, so the second page's own action is asked.
    EXPECT_TRUE(Action<BookPlayer::Actions::PopupAction>(351)->isActive);
}

// Four exits of 340 go to one watched id, with a different entry point for each, so the journal
// shows which exits fired and in what order: Complete arrives as In and Close as Off. 345 sits
// inside the popup and ends it either way.
TEST_F(NavigationActions, APopupActionHearsHowItsPopupClosed) {
    Open(Page(1, R"({"type": "Popup", "id": 340, "scene": 3, "relations": [
                        {"action": 900, "in": "Start", "out": "Start"}, {"action": 900, "in": "In", "out": "Complete"},
                        {"action": 900, "in": "Stop", "out": "Stop"}, {"action": 900, "in": "Off", "out": "Close"}]},
                    {"type": "Popup", "id": 341, "scene": 1})") +
         ", " + Page(3, R"({"type": "PopupComplete", "id": 345})", "", "popup"));
    Watch(900, "popup");
    const auto opener = Action<BookPlayer::Actions::PopupAction>(340);
    const auto closer = Get(345);

    opener->Start();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PopupId(), 3);
    EXPECT_EQ(Player().project->currentPopupAction.lock(), opener);
    closer->InvokeMethod("Complete");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PopupId(), -1);
    EXPECT_EQ(Take(), (Journal{"popup Start", "popup In", "popup Off"})) << "won: completed, then closed";
    EXPECT_FALSE(opener->isActive);

    opener->Start();
    ASSERT_TRUE(Settle());
    closer->InvokeMethod("Close");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Take(), (Journal{"popup Start", "popup Stop", "popup Off"})) << "closed: stopped, then closed";

    opener->Start();
    ASSERT_TRUE(Settle());
    Take();
    // Unlike the two endings above, the popup goes but neither Stop nor Close is delivered.
    opener->ResetAction();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PopupId(), -1) << "halting the action closes its popup";
    EXPECT_TRUE(Take().empty()) << "reset, it is no longer the popup's opener";

    Get(341)->Start();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PopupId(), -1) << "a page is no popup";
}

// The address has blanks and a line break around it and must reach the host trimmed; 351 has no
// address at all.
TEST_F(NavigationActions, ALinkOpensOnATapButNotOnADragOrOnceStopped) {
    Open(Page(1, R"({"type": "Url", "id": 350, "object": 11, "url": "  https://example.org/story \n",
                     "relations": [{"action": 900, "in": "Start", "out": "Start"},
                                   {"action": 900, "in": "In", "out": "Complete"}]},
                    {"type": "Url", "id": 351, "object": 12,
                     "relations": [{"action": 901, "in": "In", "out": "Complete"}]})",
              Picture(11, "link", {-6, 0, 0}, 6) + ", " + Picture(12, "empty", {6, 0, 0}, 6)));
    Watch(900, "link");
    Watch(901, "empty");
    std::vector<std::string> opened;
    Player().playerStoreBinding->onOpenUrl = [&opened](const std::string& url) { opened.push_back(url); };
    Get(350)->Start();
    Get(351)->Start();
    const glm::vec2 link = ScreenOf({-6, 0, 0});
    Tap(link);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/story"}));
    EXPECT_EQ(Take(), (Journal{"link Start", "link In"}));
    // The journal is not read here. The check after the next tap expects "empty In" alone, and so
    // also proves that the drag delivered nothing.
    Drag(link, link + glm::vec2(30, 0), 3);
    EXPECT_EQ(opened.size(), 1U) << "the finger travelled 30 pixels";
    Tap(ScreenOf({6, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"empty In"})) << "an empty link still fires";
    EXPECT_EQ(opened.size(), 1U);
    Get(350)->Stop();
    Tap(link);
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_TRUE(Take().empty());
}

TEST_F(NavigationActions, AScreenshotIsHandedToTheHostOnlyWhenThisCaptureWroteIt) {
    Open(Page(1, R"({"type": "TakeScreenShot", "id": 360, "relations": [
                        {"action": 900, "in": "Start", "out": "Start"}, {"action": 900, "in": "In", "out": "Complete"}]})",
              Picture(11, "picture", {0, 0, 0}, 100)));
    Watch(900, "shot");
    Get(360)->Start();
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"shot Start"})) << "without a host callback it never completes";

    std::vector<std::string> handed;
    Player().playerStoreBinding->onScreenshot = [&handed](const std::string& file) { handed.push_back(file); };
    Get(360)->Start();
    // Started again before a frame has passed: both starts are reported, but one completion and
    // one file result.
    Get(360)->Start();
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"shot Start", "shot Start", "shot In"})) << "one capture at a time";
    ASSERT_EQ(handed.size(), 1U);
    // A file that cannot be loaded becomes an empty image, so the size checks fail instead of the
    // load being dereferenced. They are asserts because the pixel at 80, 60 is only worth reading
    // in a picture of 160 by 120.
    const Engine::Image picture = Engine::Image::Load(handed[0]).value_or(Engine::Image{});
    ASSERT_EQ(picture.Width(), 160);
    ASSERT_EQ(picture.Height(), 120);
    const auto centre = picture.Pixel(80, 60);
    EXPECT_GT(centre.r, 200) << "the page's red picture";
    EXPECT_LT(centre.b, 60);

    // A capture that cannot be written leaves nothing to hand over, whatever the folder held before.
    std::filesystem::remove(handed[0]);
    // The next capture writes to the same path. Turning that path into a folder with something in
    // it makes the write fail, and the old file had to go first because a folder cannot be made
    // where a file stands.
    std::filesystem::create_directories(std::filesystem::path(handed[0]) / "in-the-way");
    handed.clear();
    log.Expect("The screenshot could not be written");
    Get(360)->Start();
    Frames(3);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(Take(), (Journal{"shot Start", "shot In"})) << "it still completes";
}

TEST_F(NavigationActions, AToolTipWaitsOnceWhileUpAndAnUntimedOneStaysUntilStopped) {
    Open(Page(1, R"({"type": "ToolTip", "id": 370, "time": 1, "text": "Hello", "position": "bottom", "size": 30.7,
                     "locales": {"default": {"text": "Hi"}}, "relations": [
                        {"action": 900, "in": "Start", "out": "Start"}, {"action": 900, "in": "In", "out": "Complete"}]},
                    {"type": "ToolTip", "id": 371, "relations": [
                        {"action": 901, "in": "Start", "out": "Start"}, {"action": 901, "in": "In", "out": "Complete"},
                        {"action": 901, "in": "Stop", "out": "Stop"}]},
                    {"type": "UITextState", "id": 372, "object": 11,
                     "relations": [{"action": 901, "in": "Off", "out": "Start"}]})",
              Picture(11, "text", {0, 0, 0})));
    Watch(900, "timed");
    Watch(901, "untimed");
    const auto timed = Action<BookPlayer::Actions::HintAction>(370);
    EXPECT_EQ(timed->text, "Hi") << "the reading locale's text";
    EXPECT_EQ(timed->position, BookPlayer::Hint::Position::Bottom);
    // 30.7 in the book loses its fraction and is not rounded to 31.
    EXPECT_EQ(timed->size, 30);
    const BookPlayer::Hint& bubble = *Player().hud->hint;
    timed->Start();
    Frames(30);
    EXPECT_TRUE(bubble.GetObject().ActiveSelf());
    EXPECT_EQ(bubble.text->GetText(), "Hi");
    EXPECT_EQ(bubble.position, BookPlayer::Hint::Position::Bottom);
    // Comes while the bubble is still up, so it reports Start but begins no new wait.
    timed->Start();
    // The wait ends after a second; the bubble goes a second after it has faded in.
    Frames(50);
    EXPECT_EQ(Take(), (Journal{"timed Start", "timed Start", "timed In"})) << "the second start kept the first wait";
    EXPECT_FALSE(bubble.GetObject().ActiveSelf());
    EXPECT_FALSE(timed->visible);
    timed->Start();
    Frames(70);
    EXPECT_EQ(Take(), (Journal{"timed Start", "timed In"})) << "down again, it shows again";

    const auto untimed = Action<BookPlayer::Actions::HintAction>(371);
    untimed->Start();
    Frames(2);
    // The completion is delivered before the start's own report, so In stands ahead of Start here
    // and behind it for the timed one.
    EXPECT_EQ(Take(), (Journal{"untimed In", "untimed Start"})) << "a wait of no time ends inside the start";
    EXPECT_TRUE(untimed->visible) << "it stays up";
    untimed->Start();
    Frames(2);
    EXPECT_EQ(Take(), (Journal{"untimed Start"}));
    EXPECT_TRUE(bubble.GetObject().ActiveSelf());
    // No frame runs between the stop and the checks, so the bubble has to go at once.
    untimed->Stop();
    EXPECT_FALSE(untimed->visible);
    EXPECT_FALSE(bubble.GetObject().ActiveSelf()) << "the stop took the bubble down";
    EXPECT_EQ(Take(), (Journal{"untimed Stop"}));

    Get(372)->Start();
    EXPECT_EQ(Take(), (Journal{"untimed Off"}));
}

TEST_F(NavigationActions, ATextStateTellsEachFoldOnceHoweverOftenItStarted) {
    Open(Page(1, R"({"type": "UITextState", "id": 380, "object": 11, "relations": [
                        {"action": 900, "in": "Collapsed", "out": "Collapsed"},
                        {"action": 900, "in": "Expanded", "out": "Expanded"},
                        {"action": 900, "in": "Complete", "out": "Complete"}]})",
              R"({"id": 11, "components": {"ui_text": {"content": "A B C", "font": "PT Sans", "size": [300, 200],
                  "expand_speed": 0.2, "expand_size": [800, 500]}}})"));
    Watch(900, "text");
    auto* text = NodeOf(11).GetObject().GetBehaviour<BookPlayer::Components::UITextComponent>();
    ASSERT_TRUE(text);
    Get(380)->Start();
    // The second start must not listen a second time, or the one expansion would be told twice.
    Get(380)->Start();
    text->SetIsExpanded(true);
    // Thirty frames give the unfolding, at the book's expand_speed of 0.2, time to end. Complete
    // follows the fold's own exit in both directions.
    Frames(30);
    EXPECT_EQ(Take(), (Journal{"text Expanded", "text Complete"}));
    text->SetIsExpanded(false);
    Frames(30);
    EXPECT_EQ(Take(), (Journal{"text Collapsed", "text Complete"}));
    Get(380)->Stop();
    text->SetIsExpanded(true);
    Frames(30);
    EXPECT_EQ(Take(), Journal{}) << "a stopped action hears nothing";
}

} // namespace
