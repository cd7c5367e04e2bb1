/*
 * Works the harness screen over a headless engine: opening a packed book, listing its scenes,
 * jumping between them, resuming a saved state, recovering from a book that fails to open, and
 * loading by id from a build server. A test builds its book from the description below into a
 * temporary folder, opens the screen on a path, then taps buttons or calls the harness directly.
 * Loading spans many frames, so the results are read after RunUntil has seen the wanted state. The
 * name of the book's folder matters, since the player's state and the saved reading state are both
 * known by it.
 */
#include "BookBuilder.h"
#include "HarnessFixture.h"
#include "HarnessScene.h"
#include "PlayerTest.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/widgets/BuildDate.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Three pages, a popup and a HUD; page 2 is switched off in the saved reading state of one test.
constexpr const char* BOOK = R"({
    "pictures": {"red": {"color": "#ff0000", "width": 4, "height": 4, "format": "png"}},
    "project": {"uuid": "harness", "built_at": "2024-03-01T09:00:00Z", "scenes": [
        {"id": 1, "type": "scene2d", "name": "one", "actions": [], "nodes": [
            {"id": 10, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 11, "picture": "red", "width": 100, "height": 100}]},
        {"id": 2, "type": "scene2d", "name": "two", "actions": [], "nodes": [
            {"id": 20, "position": [0, 0, -10], "components": {"camera": {}}}]},
        {"id": 3, "type": "scene2d", "name": "three", "actions": [], "nodes": [
            {"id": 30, "position": [0, 0, -10], "components": {"camera": {}}}]},
        {"id": 4, "type": "popup", "popup": "custom", "name": "close-up", "actions": [], "nodes": [
            {"id": 40, "position": [0, 0, -10], "components": {"camera": {}}}]},
        {"id": 5, "type": "hud", "name": "hud", "actions": [], "nodes": [
            {"id": 50, "position": [0, 0, -10], "components": {"camera": {}}}]}]}})";

class Harness : public Testing::HarnessFixture {
protected:
    Harness() : HarnessFixture({512, 384}) {}

    // The path is only noted by the screen at this point: the book itself loads when a test taps
    // the button or calls a load method.
    void Open(const std::filesystem::path& packed, std::string server = "") {
        harness = &PlayerTest::HarnessScene::Build(Runtime().Scenes().Active(), {packed, std::move(server)});
        Frames(2);
    }
    // The default name "out" is relied on by the tests that expect the state's id to be "out" or
    // that save under "book-state-out".
    std::filesystem::path MakeBook(const std::string& name = "out") {
        std::string error;
        const auto out = folder.Path() / name;
        // The one picture of the description is a plain colour, so the build needs no source files
        // and starts no converter.
        EXPECT_TRUE(BookBuilder::Build(BOOK, folder.Path(), out, error)) << error;
        return out;
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> labels;
        for (const auto& child : harness->contentsWrapper->Children()) {
            // ActiveSelf looks at the entry alone, not at its parents, so the labels can be read
            // before the contents panel is opened. Switched-off children are left out, so the list
            // is empty again once the book is closed.
            if (!child->ActiveSelf()) continue;
            labels.push_back(child->Children()[0]->GetBehaviourInChildren<Engine::UI::Text>(true)->GetText());
        }
        return labels;
    }

    Testing::TempFolder folder;
};

TEST_F(Harness, OpensThePackedBookListsItsScenesAndJumpsBetweenThem) {
    Open(MakeBook());
    EXPECT_TRUE(Shown(harness->uiGo));
    EXPECT_FALSE(Shown(harness->uiBook));
    EXPECT_FALSE(Engine::Input::MultiTouch()) << "one finger at a time";
    EXPECT_EQ(Engine::Runtime::Current().GetPlatform().TargetFrameRate(), PlayerTest::PlayerTest::FRAME_RATE);
    Tap("open-book");
    ASSERT_TRUE(RunUntil([&] { return Player().Loaded() && Shown(harness->uiBook); }));
    EXPECT_FALSE(Shown(harness->uiGo));
    EXPECT_FALSE(harness->fadeScreen->GetObject().ActiveSelf()) << "faded out over the book";
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*Player().state, "id", std::string()), "out");
    // Derived from "built_at" in the description, 2024-03-01T09:00:00Z.
    EXPECT_EQ(harness->buildDate->Suffix(), ", Book: Mar 01 09:00:00 2024");

    EXPECT_EQ(Entries(), (std::vector<std::string>{"one (Scene2D)", "two (Scene2D)", "three (Scene2D)",
                                                   "<color=#c0c000>close-up (Popup)</color>",
                                                   "<color=#ff0000>hud (HUD)</color>"}));
    Tap("contents");
    ASSERT_TRUE(Shown(harness->contents));
    // The child at index 0 is not a scene's entry: the first scene is at 1, so 1 is the page now
    // shown and 3 is the third page.
    const auto& entries = harness->contentsWrapper->Children();
    EXPECT_FALSE(entries[1]->GetBehaviour<Engine::UI::Button>()->Interactable()) << "the shown scene";
    EXPECT_TRUE(entries[3]->GetBehaviour<Engine::UI::Button>()->Interactable());
    Tap("3");
    EXPECT_FALSE(Shown(harness->contents));
    // Page indexes count from 0, so the entry "3" leads to index 2.
    ASSERT_TRUE(RunUntil([&] { return Idle() && Player().GetCurrentPageIndex() == 2; }));

    Tap("contents");
    Tap("4");
    ASSERT_TRUE(RunUntil([&] { return Idle() && Player().GetCurrentPopup(); }));
    EXPECT_EQ(Player().GetCurrentPopup()->id, 4);
    EXPECT_EQ(Player().GetCurrentPageIndex(), 2) << "the page stays under the popup";

    Tap("close-book");
    ASSERT_TRUE(RunUntil([&] { return !Player().project && Shown(harness->uiGo); }));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(Harness, ASavedStateOpensWhereItWasAndMarksSwitchedOffPages) {
    auto state = std::make_shared<DataTree::Map>();
    state->Set("uuid", "harness");
    // Page 2 is missing from the list, which switches it off. The index counts within this list:
    // position 1 of 1, 3, 4, 5 is scene 3.
    state->Set("pages", DataTree::MakeArray<std::int32_t>({1, 3, 4, 5}));
    state->Set("current-page-index", 1);
    // Saved before the book is loaded, under the name of the folder that MakeBook fills by
    // default.
    Prefs::Set("book-state-out", state);
    Open(MakeBook());
    harness->LoadDefault();
    ASSERT_TRUE(RunUntil([&] { return Player().Loaded() && Idle(); }));
    EXPECT_EQ(Player().GetCurrentScene()->id, 3) << "page 1 of the saved list";
    harness->ShowContents();
    const auto& entries = harness->contentsWrapper->Children();
    // The second child of an entry carries its note; as above, k counts the scenes from 1, so
    // note(2) belongs to page 2.
    const auto note = [&](std::size_t k) {
        return entries[k]->Children()[1]->GetBehaviourInChildren<Engine::UI::Text>(true)->GetText();
    };
    EXPECT_EQ(note(2), "disabled");
    EXPECT_EQ(note(1), "");
    EXPECT_EQ(note(4), "") << "only pages are switched off";
}

TEST_F(Harness, AFailedBookReturnsToTheStartAndTheHostBindingWorksWhileABookIsOpen) {
    log.Allow("The book did not open");
    Open(folder.Path() / "nothing");
    harness->LoadDefault();
    ASSERT_TRUE(RunUntil([&] { return Idle() && Shown(harness->uiGo); }));
    EXPECT_FALSE(Player().project);
    EXPECT_EQ(harness->fadeScreen->Alpha(), 1.0f);

    // The same screen and player are used again, so this also shows that a failed load leaves them
    // able to open another book.
    harness->packedBook = MakeBook("good");
    harness->LoadDefault();
    ASSERT_TRUE(RunUntil([&] { return Player().Loaded() && Idle(); }));
    BookPlayer::PlayerStoreBinding& binding = *Player().playerStoreBinding;
    EXPECT_FALSE(binding.IsRated());
    bool rated = false;
    binding.Rate([&] { rated = true; });
    EXPECT_TRUE(rated);
    EXPECT_TRUE(binding.IsRated());
    // The spaces and the line break around the address must be gone when it reaches the platform.
    binding.OpenURL("  https://example.org/page \n");
    EXPECT_EQ(Platform().OpenedUrls(), (std::vector<std::string>{"https://example.org/page"}));
    harness->UnloadBook();
    // Checked before any further frame runs: unloading the book takes longer, but the binding must
    // stop answering at once.
    EXPECT_FALSE(binding.IsRated()) << "the callbacks go at once";
    ASSERT_TRUE(RunUntil([&] { return !Player().project && Shown(harness->uiGo); }));
}

TEST_F(Harness, ABookIdComesFromTheBuildServer) {
    log.Allow("No developer build server");
    // The server maps /builds/ to the "builds" folder, so this book is found there under out/tale,
    // and "tale" is the id typed in.
    MakeBook("builds/out/tale");
    Testing::LoopbackServer server;
    server.ServeFolder("/builds/", folder.Path() / "builds");
    Open(folder.Path() / "unused");
    harness->inputField->SetText("tale");
    harness->LoadBook();
    EXPECT_FALSE(Player().busy) << "no server, no load";

    std::string host = server.Url("");
    // The harness is given the bare host and port, so the scheme and a closing slash are cut off.
    host = host.substr(host.find("//") + 2);
    if (host.ends_with('/')) host.pop_back();
    harness->buildServer = host;
    harness->LoadBook();
    ASSERT_TRUE(RunUntil([&] { return Player().Loaded() && Idle(); }));
    EXPECT_EQ(Player().projectId, "tale");
}

} // namespace
