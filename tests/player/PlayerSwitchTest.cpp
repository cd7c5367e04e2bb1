/*
 * Checks changes of scene that involve more than turning a page: replaying a popup, reloading the
 * book in another language, unloading during a load and leaving the current scene. The books are
 * built as JSON text and loaded through the fixture, then frames run until a callback fires or the
 * player settles. Scenes are reached by their place in the project, which counts menus and popups,
 * while page indices leave these out.
 */
#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/PlayerFixture.h"
#include "player/actions/navigation/ChangeLocaleAction.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Scene;

namespace {

// Page 2 gets camera 20 and picture 21. The extra text goes before the nodes key and needs a
// trailing comma.
std::string Page(int id, const char* picture, const char* extra = "") {
    return fmt::format(R"({{"id": {}, "type": "scene2d", "name": "page-{}", "actions": [], {} "nodes": [
        {{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
        {{"id": {}, "picture": "{}", "width": 100, "height": 100}}]}})",
                       id, id, extra, id * 10, id * 10 + 1, picture);
}

// The project's extra is raw JSON placed before the scenes and needs a trailing comma too.
std::string Description(const std::string& scenes, const char* projectExtra = "") {
    return fmt::format(R"({{"pictures": {{"red": {{"color": "#ff0000", "width": 2, "height": 2, "format": "png"}},
                              "blue": {{"color": "#0000ff", "width": 2, "height": 2, "format": "png"}}}},
        "project": {{"uuid": "switching", {} "scenes": [{}]}}}})",
                       projectExtra, scenes);
}

class PlayerSwitch : public Testing::PlayerFixture {
protected:
    // Takes a position among the project's scenes, not a page index, and needs a loaded project.
    Scene& SceneAt(int index) { return *Player().project->scenes[static_cast<std::size_t>(index)]; }
    // Kept in the fixture and not in a test's body, so a callback that runs as late as the
    // teardown still has something to write to.
    bool done = false;
};

TEST_F(PlayerSwitch, AReplayedPopupStaysOpenOverThePageWhichStaysCurrent) {
    ASSERT_TRUE(Load(Book(Description(Page(1, "red") + R"(, {"id": 2, "type": "popup", "popup": "custom",
        "actions": [], "nodes": [{"id": 20, "position": [0, 0, -10], "components": {"camera": {}}}]})")))
                    .completed);
    ASSERT_TRUE(Settle());
    Player().ShowPopup(&SceneAt(1));
    ASSERT_TRUE(Settle());
    int starts = 0;
    int* counted = &starts;
    Player().onStartSceneChange.Add([counted] { ++*counted; });
    Player().ResetScene();
    ASSERT_TRUE(Settle());
    // Counting began after the popup was shown, so the single start belongs to the reset.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Player().GetCurrentScene(), &SceneAt(0));
    EXPECT_EQ(Player().GetCurrentPopup(), &SceneAt(1));
    EXPECT_TRUE(SceneAt(1).GetObject().ActiveSelf()) << "shown again";
    EXPECT_TRUE(SceneAt(0).GetObject().ActiveSelf()) << "the page under it stays";
}

TEST_F(PlayerSwitch, AnotherLanguageReloadsTheBookAtTheSamePlace) {
    // The menu asks for Russian at once; the next page switch adopts it. Page 3 exists only in Russian, so the
    // Russian page list is longer.
    const auto book =
        Book(Description(R"({"id": 9, "type": "mainmenu", "actions": [
            {"type": "ChangeLanguage", "autostart": true, "locale": "ru"}],
            "nodes": [{"id": 90, "position": [0, 0, -10], "components": {"camera": {}}}]},)" +
                             Page(3, "blue", R"("locales": ["ru"],)") + "," + Page(1, "red") + "," + Page(2, "blue"),
                         R"("locales": ["en", "ru"],)"));
    // Chosen before the load, so the page that exists only in Russian is left out and two pages
    // remain.
    Player().locale = "en";
    ASSERT_TRUE(Load(book).completed);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Player().project->pages.size(), 2U);
    // The menu's action has only left a request so far; the book stays English until a switch
    // takes it up.
    ASSERT_EQ(BookPlayer::Actions::ChangeLocaleAction::Locale, std::optional<std::string>("ru"));
    // This handle does not keep the project alive; it turns false once the project is destroyed,
    // which the check after the reload relies on.
    const auto before = Player().project;
    bool* switched = &done;
    Player().SwitchToPage(1, [switched] { *switched = true; });
    EXPECT_TRUE(Player().busy);
    // While the book goes and comes back, every other change is refused.
    Frames(5);
    // Had this gone through, the final index would be 0 and not 1.
    Player().SwitchToPage(0);
    Player().ResetScene();
    ASSERT_TRUE(RunUntil([switched] { return *switched; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().locale, "ru");
    EXPECT_FALSE(before) << "the old project is gone: the book was built again";
    EXPECT_EQ(Player().project->pages.size(), 3U) << "the Russian page is a page";
    // Not the uuid from the project table, which is "switching"; the id has to survive the reload.
    EXPECT_EQ(Player().projectId, "book");
    // The index is kept, not the page: index 1 is page 2 in the English list and page 1 in the
    // Russian list of 3, 1, 2.
    EXPECT_EQ(Player().GetCurrentPageIndex(), 1);
    // The request is shared by the whole process, so one left pending would reach the next book.
    EXPECT_FALSE(BookPlayer::Actions::ChangeLocaleAction::Locale);
}

TEST_F(PlayerSwitch, UnloadDuringALoadWaitsForItAndUnloadingTheSceneLeavesNone) {
    const auto book = Book(Description(Page(1, "red")));
    bool loaded = false;
    bool unloaded = false;
    Player().Load("book", book.string(), [&loaded] { loaded = true; }, nullptr);
    // No frame has run since the load was asked for, so the unload arrives at its very start.
    Player().Unload([&unloaded] { unloaded = true; });
    ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }));
    EXPECT_TRUE(loaded) << "the load ran to its end first";
    EXPECT_FALSE(Player().project);

    ASSERT_TRUE(Load(book).completed);
    ASSERT_TRUE(Settle());
    bool* left = &done;
    Player().UnloadScene([left] { *left = true; });
    ASSERT_TRUE(RunUntil([left] { return *left; }));
    EXPECT_FALSE(Player().GetCurrentScene());
    // The scene can still be looked up because its project stays loaded; it has just been switched
    // off.
    EXPECT_FALSE(SceneAt(0).GetObject().ActiveSelf());
}

} // namespace
