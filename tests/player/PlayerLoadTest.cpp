/*
 * Builds small books of coloured pages, loads them into the player, and checks what is drawn, what
 * the player reports and what stays alive afterwards. Page and Description write the JSON, Book
 * turns it into a folder, Load runs frames until the load ends, and Frame reads the screen back,
 * where the colour of the middle pixel tells which page is showing. The player holds one book at a
 * time, so a successful load is followed by Unload before the next one. Live counts are taken
 * after WarmUp, with the books already built, and compared again when the player is empty.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerFixture.h"
#include "player/PlayerStoreBinding.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "support/LiveCounts.h"
#include "support/LoopbackServer.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Player;
using BookPlayer::Scene;
using Testing::PixelNear;

namespace {

// Half of the fixture's default screen of 64 by 48; a picture centred on the camera covers this
// pixel even when it is small.
constexpr int MIDDLE_X = 32;
constexpr int MIDDLE_Y = 24;

// A page that fills the screen with one picture, seen by its own camera.
std::string Page(int id, const char* picture, const char* extra = "") {
    // The formatter takes a single pair of braces as a slot, so the JSON's own braces are doubled.
    // Node ids come from the page's: page 3 gets camera 30 and picture 31. The extra text lands
    // right before the nodes key and has to bring its own trailing comma.
    return fmt::format(R"({{"id": {}, "type": "scene2d", "name": "page-{}", "actions": [], {} "nodes": [
        {{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
        {{"id": {}, "picture": "{}", "width": 100, "height": 100}}]}})",
                       id, id, extra, id * 10, id * 10 + 1, picture);
}

// A book of pages in three colours, and the description's other parts as given.
std::string Description(const std::string& scenes, const char* projectExtra = "", const char* rootExtra = "") {
    // Both extras go in as raw JSON and need a trailing comma. The project's extra comes after
    // converter_version, so a test can name that key again with another value. Blue is WebP while
    // the others are PNG, so a book of three pages draws from both formats.
    return fmt::format(R"({{ {}
        "pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}},
                      "green": {{"color": "#00ff00", "width": 4, "height": 4, "format": "png"}},
                      "blue": {{"color": "#0000ff", "width": 4, "height": 4, "format": "webp"}}}},
        "project": {{"uuid": "colours", "converter_version": 2, {} "scenes": [{}]}}}})",
                       rootExtra, projectExtra, scenes);
}

// Page ids start at 1 and page indices at 0: index 2 is page 3, the blue one.
std::string ThreePages() {
    return Description(Page(1, "red") + "," + Page(2, "green") + "," + Page(3, "blue"));
}

// The helpers here run frames themselves, so a value read before calling one may be out of date
// after it.
class PlayerLoad : public Testing::PlayerFixture {
protected:
    // Runs one frame first, so that the image shows the state the test has just set up. A failed
    // read is reported here and gives an empty image instead of dereferencing nothing.
    Engine::Image Frame() {
        Frames(1);
        auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : Engine::Image();
    }

    // The fixture's accessor is not const, hence the cast; the pages are only read. Needs an open
    // book, since the project is used without a check.
    std::vector<int> PageIds() const {
        std::vector<int> ids;
        for (const auto& page : const_cast<PlayerLoad*>(this)->Player().project->pages)
            ids.push_back(page->id);
        return ids;
    }

    // Unloading finishes over later frames, so the callback is awaited. An assertion that fails
    // here leaves this helper but not the test that called it.
    void Unload() {
        bool done = false;
        Player().Unload([&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        // Destruction comes at the end of the frame.
        Frames(1);
    }
};

// The page index changes in the middle of a switch and the callback comes later, so the test can
// catch the dark moment between the two. Red before and blue after show that the picture on screen
// follows the index.
TEST_F(PlayerLoad, TheBookOpensAtItsFirstPageAndPagesChangeBehindAFade) {
    const auto book = Book(ThreePages());
    const auto outcome = Load(book);
    ASSERT_TRUE(outcome.completed);
    EXPECT_TRUE(Player().Loaded());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    Frames(40); // the first page comes in behind a fade as well
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::RED));

    bool switched = false;
    Player().SwitchToPage(2, [&] { switched = true; });
    // Halfway, the screen is dark: the fade has come in over the old page.
    ASSERT_TRUE(RunUntil([&] { return Player().GetCurrentPageIndex() == 2; }));
    const auto dark = Frame().Pixel(MIDDLE_X, MIDDLE_Y);
    // The three channels together may reach 765; under 60 is close to black, which neither the red
    // page nor the blue one could give, with 255 in one channel alone.
    EXPECT_LT(dark.r + dark.g + dark.b, 60);
    ASSERT_TRUE(RunUntil([&] { return switched; }));
    ASSERT_TRUE(Settle());
    Frames(40); // the fade goes on after the switch completes
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::BLUE));
    // The page left behind stays in the project but is switched off, so it no longer draws under
    // the new one.
    EXPECT_FALSE(Player().project->scenes[0]->GetObject().ActiveSelf());
}

// Leaving the first page must not take away the picture the second page also uses. Both pages draw
// red, so a picture released too early would show as a missing colour after the switch.
TEST_F(PlayerLoad, PagesSharingAPictureEachKeepItWhateverTheirNodesIds) {
    // Books made elsewhere leave ids out, or repeat them; each node holds the picture for its own page.
    for (const char* id : {"", R"("id": 7,)"}) {
        SCOPED_TRACE(id);
        // The cameras keep distinct ids, 10 and 20; the picture node has either no id or the id 7
        // on both pages.
        const auto page = [id](int scene) {
            return fmt::format(R"({{"id": {}, "type": "scene2d", "actions": [], "nodes": [
                {{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
                {{ {} "picture": "red", "width": 100, "height": 100}}]}})",
                               scene, scene * 10, id);
        };
        // An empty id text starts with the terminating zero, so the first round builds the folder
        // "none" and the second "same"; neither round works in the other's folder.
        ASSERT_TRUE(Load(Book(Description(page(1) + "," + page(2)), id[0] ? "same" : "none")).completed);
        ASSERT_TRUE(Settle());
        Player().SwitchToPage(1);
        ASSERT_TRUE(RunUntil([&] { return Player().GetCurrentPageIndex() == 1; }));
        ASSERT_TRUE(Settle());
        Frames(40);
        EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::RED)) << "the second page still has the picture";
        // Without this the second round's load would be refused, because a book would still be
        // open.
        Unload();
    }
}

// The first book is read through the server, whose request log shows which project file was asked
// for. The second is opened from disk, so it adds nothing to that log.
TEST_F(PlayerLoad, TheCompressedProjectIsReadFirstAndThePlainOneWhenItIsMissing) {
    Testing::LoopbackServer server;
    Book(ThreePages(), "both");
    // This book is built without the packed project and has a single green page, so the green
    // pixel below can come only from the plain file.
    const auto plain = Book(Description(Page(1, "green"), "", R"("out.datalzf": false,)"), "plain");
    server.ServeFolder("/books/", folder.Path());
    ASSERT_TRUE(Load(server.Url("/books/both")).completed);
    EXPECT_EQ(Player().project->scenes.size(), 3U);
    Unload();
    ASSERT_TRUE(Load(plain).completed);
    Frames(40);
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::GREEN));
    std::vector<std::string> projectReads;
    for (const auto& request : server.Requests()) {
        // The packed file's name begins with the plain one's, so this search finds requests for
        // either.
        if (request.path.find("out.data") != std::string::npos) projectReads.push_back(request.path);
    }
    // One entry means the packed file was asked for once and the plain one was not tried after it
    // succeeded.
    EXPECT_EQ(projectReads, (std::vector<std::string>{"/books/both/out.datalzf"}));
}

TEST_F(PlayerLoad, WebpPicturesInABundleDrawAsTheFilesWould) {
    // Every WebP picture of the book is a member of its bundle; an alpha-only marker in a key changes nothing.
    const auto book = Book(R"({"pictures": {
            "blue": {"color": "#0000ff", "width": 4, "height": 4, "format": "webp"},
            "shade-A8-": {"color": "#00ff00", "width": 4, "height": 4, "format": "webp"}},
        "bundles": {"pack": ["blue.webp", "shade-A8-.webp"]},
        "project": {"uuid": "bundled", "converter_version": 2, "scenes": [)" +
                           Page(1, "blue") + "," + Page(2, "shade-A8-") + "]}}");
    // With no loose file in the folder, the blue pixel below has to come from the bundle.
    ASSERT_FALSE(std::filesystem::exists(book / "blue.webp"));
    ASSERT_TRUE(Load(book).completed);
    Frames(40);
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::BLUE));
    bool switched = false;
    Player().SwitchToPage(1, [&] { switched = true; });
    ASSERT_TRUE(RunUntil([&] { return switched; }));
    ASSERT_TRUE(Settle());
    Frames(40);
    // Full green shows that the colour channels survived, although the picture's key carries the
    // alpha-only marker.
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::GREEN));
}

// The limit is asked of the running device, so the picture is too wide wherever the test runs.
// With a limit of 4096, it is built 4112 wide and must come out 4096 by 8.
TEST_F(PlayerLoad, APictureLargerThanTheLargestTextureIsReducedOnLoad) {
    const int most = Engine::Texture::MaxSide();
    const auto book = Book(fmt::format(R"({{"pictures": {{
            "wide": {{"color": "#ff0000", "width": {}, "height": 8, "format": "png"}}}},
        "project": {{"uuid": "wide", "scenes": [{}]}}}})",
                                       most + 16, Page(1, "wide")));
    ASSERT_TRUE(Load(book).completed);
    const auto wide = Player().assetsManager->FindResource("wide");
    // Stops the test before the size checks when the picture was not found or has no texture.
    ASSERT_TRUE(wide && wide->texture);
    EXPECT_EQ(wide->texture->Width(), most);
    EXPECT_EQ(wide->texture->Height(), 8);
    Frames(40);
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::RED));
}

// A picture of 2048 by 2048 at four bytes a pixel takes 16 MB, so the three need 48 MB. The same
// book is loaded twice, first with a budget too small for it and then with enough, which shows
// that the failure comes from the budget and not from the book. The pictures include a PNG, a WebP
// and a bundled PNG, so each of these ways of loading counts towards the budget.
TEST_F(PlayerLoad, ABookWhosePicturesDoNotFitTheDevicesMemoryFailsItsLoad) {
    // Three pictures of 16 MB each on the first page, and a page more of them.
    const auto book = Book(R"({"pictures": {
            "one": {"color": "#ff0000", "width": 2048, "height": 2048, "format": "png"},
            "two": {"color": "#00ff00", "width": 2048, "height": 2048, "format": "webp"},
            "three": {"color": "#0000ff", "width": 2048, "height": 2048, "format": "png"}},
        "bundles": {"pack": ["three.png"]},
        "project": {"uuid": "heavy", "scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {"id": 10, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 11, "picture": "one", "width": 100, "height": 100},
            {"id": 12, "picture": "two", "width": 50, "height": 50},
            {"id": 13, "picture": "three", "width": 20, "height": 20}]}]}})");
    WarmUp();
    const Testing::LiveCounts before = Testing::LiveCounts::Now();
    // A quarter of 128 MB holds two of them.
    Platform().SetSystemMemory(128);
    // Shifting by 20 multiplies by 1048576, so this is 32 MB in bytes: 128 divided by 4.
    EXPECT_EQ(BookPlayer::AssetsManager::PictureBudget(), std::size_t{32} << 20);
    // The first two pictures fill the budget exactly, 16 + 16 = 32, and the third is the one
    // turned away.
    log.Expect("does not fit the book's memory: 32 of 32 MB are taken");
    log.Expect("does not fit the device's memory");
    EXPECT_EQ(Load(book).error, std::optional(Player::Error::FailedToLoad));
    EXPECT_FALSE(Player().project);
    // The loading bar outlives the failed load while it fades, and its objects would still be
    // counted.
    Frames(31);
    EXPECT_EQ(Testing::LiveCounts::Now(), before) << "a failed load leaves nothing behind";
    // The running total has to return to zero as well, or the next load would start with part of
    // its budget taken.
    EXPECT_EQ(Player().assetsManager->PictureBytes(), 0U);

    // A tablet of 2 GB holds them all.
    Platform().SetSystemMemory(2048);
    ASSERT_TRUE(Load(book).completed);
    // Three times 16 MB: the count left no trace of the failed attempt.
    EXPECT_EQ(Player().assetsManager->PictureBytes(), std::size_t{48} << 20);
    Frames(40);
    // The nodes share one centre and shrink from 100 to 50 to 20, so blue in the middle means the
    // last and smallest picture is drawn on top of the others.
    EXPECT_TRUE(PixelNear(Frame(), MIDDLE_X, MIDDLE_Y, Testing::BLUE));
    Unload();
    EXPECT_EQ(Player().assetsManager->PictureBytes(), 0U);
}

// Each bad book is followed by a good one in the same player, so state left by a failure would
// show either in the live counts or in the next load.
TEST_F(PlayerLoad, EveryLoadErrorReachesTheHostAndTheNextLoadSucceeds) {
    const auto good = Book(ThreePages(), "good");
    // The key now stands twice in the project table, first as 2 and then as 3; this case depends
    // on the later value being the one read.
    const auto future = Book(Description(Page(1, "red"), R"("converter_version": 3,)"), "future");
    // A menu is no page, so this project parses but has nothing to read.
    const auto empty = Book(Description(R"({"id": 1, "type": "mainmenu", "actions": []})"), "empty");
    const auto broken = folder.Write("broken/out.data", "not a project at all");
    // Past what a packed project may unpack to; sparse, so that it costs no disk.
    const auto oversized = folder.Write("oversized/out.data", "");
    // One byte over the limit is the smallest size that has to be refused.
    std::filesystem::resize_file(oversized, BookPlayer::AssetsManager::MAX_FILE_BYTES + 1);
    WarmUp();
    const Testing::LiveCounts before = Testing::LiveCounts::Now();
    struct Case {
        std::filesystem::path path;
        Player::Error error;
    };
    // Writing a file gives back the file's path, while a load wants the book's folder, hence the
    // parent paths; the books made from descriptions are folders already.
    const Case cases[] = {
        {folder.Path() / "missing", Player::Error::FailedToLoad},
        {broken.parent_path(), Player::Error::FailedToLoad},
        {oversized.parent_path(), Player::Error::FailedToLoad},
        {future, Player::Error::UnsupportedVersion},
        {empty, Player::Error::InvalidProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto outcome = Load(c.path);
        EXPECT_EQ(outcome.error, std::optional(c.error));
        EXPECT_FALSE(Player().project);
        // A busy flag left set after a failure would make the player refuse the load that follows.
        EXPECT_FALSE(Player().busy);
        // Once the loading bar has faded out, in half a second.
        Frames(31);
        EXPECT_EQ(Testing::LiveCounts::Now(), before) << "a failed load leaves nothing behind";
        ASSERT_TRUE(Load(good).completed);
        // Also brings the live counts back to their starting point, which the next case compares
        // against.
        Unload();
    }
}

TEST_F(PlayerLoad, ALoadWhileABookIsOpenIsRefusedAndTheBookStays) {
    const auto book = Book(ThreePages());
    ASSERT_TRUE(Load(book).completed);
    std::optional<Player::Error> refused;
    // No frame runs between this call and the check, so the refusal must be reported from inside
    // the call itself.
    Player().Load("other", book.string(), nullptr, [&](Player::Error error) { refused = error; });
    EXPECT_EQ(refused, std::optional(Player::Error::FailedToLoad));
    EXPECT_TRUE(Player().Loaded());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
}

// The book lists ru and en. Asking for de falls back to default, while en is kept as asked.
TEST_F(PlayerLoad, TheLocaleStaysOnlyWhenTheBookHasIt) {
    const auto book = Book(Description(Page(1, "red"), R"("locales": ["ru", "en"],)"));
    for (const auto& [asked, kept] : {std::pair{"de", "default"}, std::pair{"en", "en"}}) {
        // Set before loading, because the load is what replaces a locale the book lacks.
        Player().locale = asked;
        ASSERT_TRUE(Load(book).completed);
        EXPECT_EQ(Player().locale, kept);
        Unload();
    }
}

// A saved state is matched by uuid. For a matching one, the page name comes before the index, and
// an index that cannot be used gives the first page.
TEST_F(PlayerLoad, TheReadingStateIsAdoptedOnlyForItsBookAndChoosesTheFirstPage) {
    const auto book = Book(Description(Page(1, "red") + "," + Page(2, "green") + "," + Page(3, "blue") + "," +
                                       Page(4, "red") + "," + Page(5, "green")));
    auto foreign = std::make_shared<DataTree::Map>(DataTree::Map{{"uuid", "other"}, {"current-page-index", 3}});
    ASSERT_TRUE(Load(book, foreign).completed);
    // Compares the pointers: the player must work on a map of its own and leave the foreign one
    // alone.
    EXPECT_NE(Player().state, foreign);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*Player().state, "uuid", ""), "colours");
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0) << "a foreign state opens nothing saved";
    Unload();

    // Three of the five pages listed: only those are pages, and the saved index counts among them.
    auto saved = std::make_shared<DataTree::Map>(DataTree::Map{
        {"uuid", "colours"}, {"current-page-index", 2}, {"pages", DataTree::MakeArray<std::int32_t>({1, 3, 5})}});
    ASSERT_TRUE(Load(book, saved).completed);
    EXPECT_EQ(Player().state, saved) << "the host's own map sees the updates";
    EXPECT_EQ(PageIds(), (std::vector<int>{1, 3, 5}));
    // Index 2 in the list 1, 3, 5 is page 5; counted among the book's five pages it would have
    // been page 3.
    EXPECT_EQ(Player().GetCurrentScene()->id, 5);
    Unload();

    // Page 3 stands at index 1 of the listed pages, while the index saved above was 2, so the two
    // entries disagree on purpose.
    saved->Set("current-page-name", "page-3");
    ASSERT_TRUE(Load(book, saved).completed);
    EXPECT_EQ(Player().GetCurrentScene()->id, 3) << "a page name wins over the index";
    Unload();

    // An index past the page list (another locale, another rating) opens the first page.
    auto beyond = std::make_shared<DataTree::Map>(DataTree::Map{{"uuid", "colours"}, {"current-page-index", 9}});
    ASSERT_TRUE(Load(book, beyond).completed);
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    Unload();

    // A saved state damaged on disk: an index that is not a number opens the first page too.
    auto damaged = std::make_shared<DataTree::Map>(DataTree::Map{{"uuid", "colours"}, {"current-page-index", "two"}});
    ASSERT_TRUE(Load(book, damaged).completed);
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
}

// The book has a menu and three pages, and the menu lies outside the page indices 0 to 2. A
// refused move is recognised by the loading flag staying clear right after the call.
TEST_F(PlayerLoad, NavigationKeepsTheReadPagesAndRefusesWhatHasNoTarget) {
    const auto book = Book(Description(R"({"id": 9, "type": "mainmenu", "name": "menu", "actions": [], "nodes": [
        {"id": 90, "position": [0, 0, -10], "components": {"camera": {}}}]},)" +
                                       Page(1, "red") + "," + Page(2, "green") + "," + Page(3, "blue")));
    std::vector<std::pair<int, int>> opened;
    // Records the page index and page count reported at each opening, for the checks on the first
    // and last entry below.
    Player().playerStoreBinding->onOpenScene = [&](const std::string&, int page, int count) {
        opened.emplace_back(page, count);
    };
    ASSERT_TRUE(Load(book).completed);
    EXPECT_EQ(Player().GetCurrentScene()->type, Scene::Type::MainMenu) << "no saved page: the main menu";
    Player().PreviousPage();
    EXPECT_FALSE(Player().loading) << "nothing before the menu";
    Player().NextPage();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentPageIndex(), 0);
    // Goes to page 3 and back to page 1, so that both are visited more than once and page 2 is
    // never opened.
    for (int page : {2, 0}) {
        Player().SwitchToPage(page);
        ASSERT_TRUE(Settle());
    }
    bool called = false;
    // The target is the scene already showing, so nothing starts and the callback is not called
    // either.
    Player().SwitchToScene(Player().GetCurrentScene(), [&] { called = true; });
    EXPECT_FALSE(Player().loading);
    Player().SwitchToPage(2);
    ASSERT_TRUE(Settle());
    Player().NextPage();
    EXPECT_FALSE(Player().loading) << "nothing after the last page";
    EXPECT_FALSE(called);
    const auto read =
        HashtableExtensions::Get<DataTree::ArrayPtr<std::int32_t>>(*Player().state, "read-pages", nullptr);
    ASSERT_TRUE(read);
    // The visits ran 1, 3, 1, 3; each id is kept once, and the skipped page 2 is absent.
    EXPECT_EQ(*read, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(HashtableExtensions::GetInt(*Player().state, "current-page-index", -1), 2);
    EXPECT_EQ(opened.front(), (std::pair{-1, 3})) << "the menu is no page";
    EXPECT_EQ(opened.back(), (std::pair{2, 3}));
}

// Steps through the start of a load and a switch, unloading a little later each round, and expects
// the same live counts each time.
TEST_F(PlayerLoad, UnloadAtAnyFrameOfALoadOrASwitchReleasesEverything) {
    Testing::LoopbackServer server;
    Book(ThreePages());
    server.ServeFolder("/books/", folder.Path());
    WarmUp();
    const Testing::LiveCounts before = Testing::LiveCounts::Now();
    // Rounds run at 0, 7, 14 and so on up to 119, which makes 18 of them.
    for (int frame = 0; frame < 120; frame += 7) {
        SCOPED_TRACE(frame);
        bool loaded = false;
        // Calls the player directly, because the fixture's Load would run frames to the end and
        // leave no moment in between to interrupt.
        Player().Load("book", server.Url("/books/book"), [&] { loaded = true; }, nullptr);
        Frames(frame);
        // Once the load is over, the round interrupts a switch instead: at 63, for example, the
        // unload comes 21 frames after the switch was asked for.
        if (Player().Loaded()) Player().SwitchToPage(1);
        Frames(frame / 3);
        Unload();
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Player().project);
        Frames(31); // the loading bar fades out in half a second
        EXPECT_EQ(Testing::LiveCounts::Now(), before);
    }
}

} // namespace
