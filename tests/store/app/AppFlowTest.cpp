/*
 * Drives the whole storybook app frame by frame, with a headless platform in place of a device and
 * a store served over loopback. The fixture fills a temporary store folder, Start() brings up the
 * platform, runtime and app, and the tests then inject input or call the app's singletons and step
 * frames until a condition holds. Nothing happens between steps unless a test steps the runtime,
 * so waits are counted in frames. Tests reach the flow through ScenesManager, which exists only
 * after Start() has run its first frame. The last test needs no app and checks the link filter
 * alone.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/localization/Localization.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Input.h"
#include "engine/platform/Permissions.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/data/Map.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "local-store/LocalStore.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/components/ButtonComponent.h"
#include "player/components/CameraComponent.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/Scene.h"
#include "store/app/ScenesManager.h"
#include "store/app/StoryshelfApp.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/orv/WindowBase.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/StoreCatalogue.h"
#include "support/TempFolder.h"
#include "support/ZipFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using BookStore::ScenesManager;

// The key and the store name go both to the local store and to the app's settings in Start(), so
// the two ends agree.
constexpr const char* ACCESS_KEY = "Vq7Fl7Gu6Iq1Fm7B";
constexpr const char* STORE_NAME = "samples";
// A book of the store that is not packed with the app: the sample story's files under another key.
constexpr const char* REMOTE_BOOK = "rain-song";
// This is both the catalogue key and the name of the sample folder whose files also make up the
// remote book's archive.
constexpr const char* PACKED_BOOK = "little-cloud";

// The version set here is the one the download test later expects from DownloadedVersion().
DataTree::MapPtr Record(const std::string& key, const std::string& title) {
    auto record = std::make_shared<DataTree::Map>();
    record->Set("key", key);
    record->Set("title", title);
    record->Set("version", 1);
    record->Set("type", "2d_book");
    record->Set("platforms", DataTree::MakeList({"android", "ios"}));
    return record;
}

// The whole app on a headless engine against a local store on loopback, whose folder holds the packed sample book
// and one more built from the same files.
class AppFlow : public ::testing::Test {
protected:
    // Runs after all members are built, so the local store already points at the folder while it
    // is still being filled. That is early enough, since the app does not start until a test calls
    // Start().
    AppFlow() {
        const fs::path book = fs::path(STORYSHELF_SAMPLES) / "books" / PACKED_BOOK;
        std::vector<Testing::ZipEntry> entries;
        for (const auto& [name, bytes] : Testing::ReadTree(book))
            entries.push_back({name, bytes});
        // The nested folders must exist before the archive is written into them.
        fs::create_directories(storeFolder.Path() / "books" / REMOTE_BOOK);
        Testing::WriteZip(storeFolder.Path() / "books" / REMOTE_BOOK / "android-ru-lowres.zip", entries);
        // A default catalogue of just the two books; a test that wants a longer shelf writes its
        // own over it before Start().
        WriteCatalogue(0);
    }
    // The app goes first, while the server, the folders and the log are still there for it. After
    // this platform_ points at nothing.
    ~AppFlow() override { runtime_.reset(); }

    // The store's two books after `before` books of no cover and no archive.
    void WriteCatalogue(int before) {
        // Order matters to the shelf test: with `before` at 100, shelf-0 to shelf-99 take places 0
        // to 99, the packed book 100 and the remote one 101.
        auto books = std::make_shared<DataTree::List>();
        for (int i = 0; i < before; ++i)
            books->emplace_back(Record("shelf-" + std::to_string(i), "Книга " + std::to_string(i)));
        books->emplace_back(Record(PACKED_BOOK, "Маленькое облачко"));
        books->emplace_back(Record(REMOTE_BOOK, "Песенка дождя"));
        Testing::WriteCatalogue(storeFolder, Testing::CatalogueOf(books), "2");
    }

    // `answers` scripts the permission plugin before the app asks it.
    void Start(bool online = true, const std::function<void(Engine::Permissions&)>& answers = {}) {
        // Call this once per test, after any change to the catalogue or the server that the app
        // must meet at startup. Reachability and permission answers are set before the runtime
        // exists, so that the very first frame already sees them.
        Engine::HeadlessPlatform::Settings settings;
        settings.screenSize = {256, 192};
        settings.home = home.Path();
        auto platform = std::make_unique<Engine::HeadlessPlatform>(settings);
        // The raw pointer is taken before ownership moves into the runtime, because the local
        // unique_ptr is null afterwards.
        platform_ = platform.get();
        platform_->Open();
        platform_->SetReachable(online);
        if (answers) answers(platform_->GetPermissions());
        runtime_ = std::make_unique<Engine::Runtime>(std::move(platform));
        BookStore::StoryshelfApp::Settings app;
        app.store = {server.Url(), STORE_NAME, ACCESS_KEY};
        BookStore::StoryshelfApp::Start(*runtime_, app);
        // The services come with the first frame; the privacy question, which the roads of drive --app cover, is
        // answered before the store asks it.
        runtime_->Step();
        // Has to follow the first step, as the preferences instance does not exist before it.
        BookStore::UserPreferences::Instance()->SetPrivacyPolicyAccepted(true);
    }
    // Checks before each step, so a condition that already holds costs no frame, and once more
    // after the last step. With maxFrames at 120 that makes at most 120 steps and 121 checks. A
    // timeout returns false and fails nothing by itself.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            runtime_->Step();
        }
        // Catches a condition that became true in the very last step.
        return condition();
    }
    static ScenesManager& Flow() { return *ScenesManager::Instance(); }
    // Searches the current language's list anew on each call and gives null for an unknown key or
    // a list not there yet. The flow's data itself must already be loaded, so call it after
    // InStore().
    static BookStore::Structure::BookPtr Book(const std::string& key) {
        const auto& books = Flow().data->CurrentLanguageData()->books;
        if (!books) return nullptr;
        for (const auto& book : *books)
            if (book->key == key) return book;
        return nullptr;
    }
    // A switch may have ended while input is still locked, so both are checked before a test taps
    // or goes on.
    static bool Idle() { return !Flow().loading && !Engine::EventSystem::Current().Locked(); }
    bool InStore() {
        return RunUntil([] {
            // The instance is tested first because Idle() dereferences it.
            return ScenesManager::Instance() &&
                   Engine::Runtime::Current().Scenes().IsLoaded(ScenesManager::BookstoreScene) && Idle();
        });
    }
    bool Reading() {
        return RunUntil([] {
            // The player is looked up on every check, since it appears only at some point during
            // the switch.
            const auto* player = BookPlayer::Player::instance.Get();
            return Flow().currentBook && player && player->Loaded() && Idle();
        });
    }
    // Press and release go into separate frames, so the app sees a pointer held for one frame, as
    // with a real tap.
    void TapAt(glm::vec2 point) {
        platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, point});
        runtime_->Step();
        platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, point});
        runtime_->Step();
    }
    // The centre of a store element, on its overlay canvas, in screen pixels.
    static glm::vec2 CentreOf(const std::string& name) {
        Engine::Object* object = Engine::Object::Find(name);
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // element is recorded as a failure and a point outside the screen is returned.
        EXPECT_NE(object, nullptr) << name;
        if (!object) return {-1, -1};
        const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
        // The middle of two opposite corners is the centre: (10, 20) and (50, 40) give (30, 30).
        // The conversion to vec2 drops the depth.
        return glm::vec2(corners[0] + corners[2]) * 0.5F;
    }
    // The count covers more than downloads: the tests see it at 1 while a packed book opens and is
    // read, and at 0 in the store.
    static int Awake() { return BookStore::AssetsManager::Instance()->DownloadsInProgress(); }

    // Members are built in this order and destroyed in reverse. The log comes first so that it
    // outlives everything else, and the store comes after the server and folder it is built from.
    Testing::LogWatch log;
    Testing::TempFolder home;
    Testing::TempFolder storeFolder;
    Testing::LoopbackServer server;
    Tools::LocalStore store{server, {storeFolder.Path(), STORE_NAME, ACCESS_KEY, 1}};

    // Not owned: the runtime holds the platform, so this is valid only while runtime_ is.
    Engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime_;
};

// Follows the awake count through a whole visit. It must be 1 from the opening to the end of
// reading and exactly 0 afterwards, however many return requests come in.
TEST_F(AppFlow, OpensThePackedBookAndComesBackWithTheScreenFreeToSleep) {
    Start();
    ASSERT_TRUE(InStore());
    ASSERT_EQ(Awake(), 0);
    Flow().SwitchToPlayer(Book(PACKED_BOOK));
    // A return request during the opening is ignored and gives nothing back.
    RunUntil([] { return BookPlayer::PlayerStoreBinding::instance.Get() != nullptr; });
    Flow().SwitchBackToStore();
    // Still 1: the ignored request must not release the hold that the opening took.
    EXPECT_EQ(Awake(), 1);
    ASSERT_TRUE(Reading());
    EXPECT_EQ(Book(PACKED_BOOK)->ReadsCount(), 1);
    EXPECT_TRUE(Book(PACKED_BOOK)->IsReadBook());
    EXPECT_EQ(Awake(), 1);
    BookPlayer::PlayerStoreBinding::instance->SwitchBackToStore();
    // The second request comes before any frame has run, so it meets the first one still under
    // way. A hold released twice would leave the count off 0 below.
    BookPlayer::PlayerStoreBinding::instance->SwitchBackToStore();
    ASSERT_TRUE(InStore());
    EXPECT_EQ(Awake(), 0);
    EXPECT_EQ(BookPlayer::Player::instance.Get(), nullptr);
}

// A book opened from far down the shelf: back from it, the shelf is where the child left it.
TEST_F(AppFlow, BackFromABookTheShelfIsWhereItWas) {
    // Written before Start(), so that the app loads the long catalogue of 102 books.
    WriteCatalogue(100);
    Start();
    ASSERT_TRUE(InStore());
    auto* shelf = BookStore::BooksZel::Instance();
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->VisibleRows().first, 0);
    auto& content = *shelf->booksScrool->Content();
    // Ten rows down, well short of the shelf's end.
    const float pitch = shelf->booksGridLayout->CellSize().y + shelf->booksGridLayout->Spacing().y;
    // A larger y moves the content up and so the view down. One row is a cell plus the gap below
    // it: a pitch of 100 would move the content by 1000.
    const float place = content.AnchoredPosition().y + (10 * pitch);
    content.SetAnchoredPosition({content.AnchoredPosition().x, place});
    // Ends any movement of the scroll's own, which could otherwise carry the content away from the
    // place just set.
    shelf->booksScrool->StopMovement();
    for (int i = 0; i < 3; ++i)
        runtime_->Step();
    const BookStore::BooksZel::Rows viewed = shelf->VisibleRows();
    ASSERT_EQ(viewed.first, 10);
    // Read back after the frames instead of reusing `place`, so the later comparison is with where
    // the shelf really came to rest.
    const float left = content.AnchoredPosition().y;

    Flow().SwitchToPlayer(Book(PACKED_BOOK));
    ASSERT_TRUE(Reading());
    BookPlayer::PlayerStoreBinding::instance->SwitchBackToStore();
    ASSERT_TRUE(InStore());
    // Looked up again, because the pointer and the content reference taken before the book may
    // belong to a shelf that is gone.
    shelf = BookStore::BooksZel::Instance();
    // The store can be idle before the shelf has its rows, and a position means nothing until they
    // exist. The step after this gives the shelf a frame to settle.
    ASSERT_TRUE(RunUntil([shelf] { return shelf->RowCount() > 0; }));
    runtime_->Step();
    EXPECT_NEAR(shelf->booksScrool->Content()->AnchoredPosition().y, left, 1.0F);
    EXPECT_EQ(shelf->VisibleRows(), viewed);
    // A restored position alone could show an empty stretch, so the row must also be built and its
    // first item active.
    EXPECT_TRUE(shelf->BuiltRows().Holds(viewed.first));
    // Five books stand in a row, so row 10 begins with book 10 * 5 = 50.
    const Engine::Object* item = Engine::Object::Find("book-shelf-50");
    EXPECT_TRUE(item && item->ActiveInHierarchy()) << "the first book of the row at the top of the view";
}

// The gate's negative answer is not observed directly; it shows in the gate being closed and no
// link having reached the platform.
TEST_F(AppFlow, GoingBackWithABooksGateOpenClosesTheGateWithFalse) {
    Start();
    ASSERT_TRUE(InStore());
    Flow().SwitchToPlayer(Book(PACKED_BOOK));
    ASSERT_TRUE(Reading());
    BookPlayer::PlayerStoreBinding::instance->OpenURL("https://example.org/page");
    RunUntil([] { return Flow().parentGate->GetObject().ActiveSelf(); });
    Flow().SwitchBackToStore(true);
    ASSERT_TRUE(InStore());
    EXPECT_FALSE(Flow().parentGate->GetObject().ActiveSelf());
    EXPECT_TRUE(Engine::Runtime::Current().GetPlatform().OpenedUrls().empty());
}

// Takes the remote book from not downloaded, through the queue, to open in the player.
TEST_F(AppFlow, DownloadsAStoreBookAndReadsIt) {
    Start();
    ASSERT_TRUE(InStore());
    const auto book = Book(REMOTE_BOOK);
    auto* assets = BookStore::AssetsManager::Instance();
    ASSERT_FALSE(assets->IsBookDownloaded(book));
    auto* queue = BookStore::BooksDownloadManager::Instance();
    queue->DownloadBook(book);
    // Waits for both the files to be in place and the queue to have let go of the book, as one
    // does not imply the other.
    ASSERT_TRUE(RunUntil([&] { return assets->IsBookDownloaded(book) && !queue->DownloadingBook(); }));
    // On the shelf the finished download is heard.
    const auto* chime = queue->GetObject().GetBehaviour<Engine::AudioSource>();
    ASSERT_NE(chime, nullptr);
    EXPECT_TRUE(chime->IsPlaying());
    Flow().SwitchToPlayer(book);
    ASSERT_TRUE(Reading());
    EXPECT_EQ(Flow().lastLoadError, "");
    // Version 1 is what Record() put in the catalogue.
    EXPECT_EQ(Book(REMOTE_BOOK)->DownloadedVersion(), 1);
}

// The no-space alert of a download has its heading above its message; the controller's next alert, which has only
// a message, shows no heading left over from it.
TEST_F(AppFlow, ADownloadWithNoRoomSaysSoUnderAHeadingThatGoesWithIt) {
    Start();
    ASSERT_TRUE(InStore());
    // Lowered only once the store is open, so the shortage meets the download and not the startup.
    platform_->SetFreeSpace(1000);
    BookStore::BooksDownloadManager::Instance()->DownloadBook(Book(REMOTE_BOOK));
    auto* alert = Flow().alertInfo.Get();
    ASSERT_TRUE(RunUntil([alert] { return alert->GetObject().ActiveSelf() && Idle(); }));
    // Expected texts come from the same localization the app uses, so the checks hold in whatever
    // language it starts.
    const auto term = [](const char* key) { return Engine::Localization::Current().GetTranslation(key); };
    EXPECT_EQ(alert->lblWindowTitle->GetText(), term("error_error_text"));
    EXPECT_EQ(alert->lblTitle->GetText(), term("alert_no_free_space_msg"));
    EXPECT_EQ(alert->lblOk->GetText(), term("alert_btn_okay"));
    alert->BtnOkClick();
    ASSERT_TRUE(RunUntil([alert] { return !alert->GetObject().ActiveSelf(); }));
    // The alert object is reused, so an emptied heading label is what keeps this heading out of
    // the next message.
    EXPECT_EQ(alert->lblWindowTitle->GetText(), "");
}

// The gate is answered correctly for both links, so what stops the first one is the link filter
// and not the gate.
TEST_F(AppFlow, ABooksLinkReachesTheSystemBehindTheGateOnlyForWebMailAndStores) {
    Start();
    ASSERT_TRUE(InStore());
    Flow().SwitchToPlayer(Book(PACKED_BOOK));
    ASSERT_TRUE(Reading());
    // Waits for the gate to be up and accepting input, enters the digits it asks for in their
    // order, and waits for it to close.
    const auto pass = [this] {
        auto* gate = Flow().parentGate.Get();
        RunUntil([gate] { return gate->GetObject().ActiveSelf() && !Engine::EventSystem::Current().Locked(); });
        for (const int digit : gate->rnd)
            gate->BtnDigitClick(digit);
        RunUntil([gate] { return !gate->GetObject().ActiveSelf(); });
    };
    // Announced before the link that causes the message.
    log.Expect("A book's link was not opened");
    BookPlayer::PlayerStoreBinding::instance->OpenURL("javascript:alert(1)");
    pass();
    BookPlayer::PlayerStoreBinding::instance->OpenURL("  https://example.org/page ");
    pass();
    // One entry for two links: the script link was dropped, and the web link arrived without its
    // surrounding spaces.
    const auto& opened = Engine::Runtime::Current().GetPlatform().OpenedUrls();
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], "https://example.org/page");
}

// Works through real taps, since the point is whether touches reach the book again after the gate.
// The gate is first closed unanswered, then answered.
TEST_F(AppFlow, ClosingTheGateOfABooksSocialButtonGivesTheBookItsTapsBack) {
    Start();
    ASSERT_TRUE(InStore());
    Flow().SwitchToPlayer(Book(PACKED_BOOK));
    ASSERT_TRUE(Reading());
    // A button of the page the book opened on, made into a social link.
    std::vector<BookPlayer::Components::ButtonComponent*> buttons;
    BookPlayer::Player::instance->GetObject().GetBehavioursInChildren(buttons);
    // Takes the first button that is drawn and belongs to the current page. The check for a null
    // scene keeps a button without one from matching a player that has no current scene.
    const auto shown = std::ranges::find_if(buttons, [](const auto* button) {
        const auto* renderer = button->meshRenderer.Get();
        return renderer && renderer->IsActiveAndEnabled() && button->GetScene() &&
               button->GetScene() == BookPlayer::Player::instance->GetCurrentScene();
    });
    ASSERT_NE(shown, buttons.end());
    BookPlayer::Components::ButtonComponent& social = **shown;
    social.type = BookPlayer::Components::ButtonComponent::Type::Social;
    social.url = "https://example.org/social";
    const Engine::Camera* camera = social.GetScene()->sceneCamera->renderCamera.Get();
    ASSERT_TRUE(camera);
    const auto bounds = social.meshRenderer->WorldBounds();
    ASSERT_TRUE(bounds.has_value());
    // Projects the middle of the button's world bounds through its own scene's camera, so the tap
    // lands where the button is drawn. The fallback bounds are never used, as the assertion above
    // ends the test when there are none.
    const glm::vec2 onButton(camera->WorldToScreenPoint(bounds.value_or(Engine::Bounds{}).center));
    auto* gate = Flow().parentGate.Get();
    // The loading screen fades out over the book first, and takes the taps until it has gone.
    ASSERT_TRUE(RunUntil([] { return !Flow().loadingScreen->GetObject().ActiveInHierarchy(); }));

    TapAt(onButton);
    ASSERT_TRUE(RunUntil([gate] { return gate->GetObject().ActiveSelf() && Idle(); }));
    EXPECT_FALSE(BookPlayer::Misc::PhysicsRaycaster2D::touchesEnabled) << "the book waits for the gate";
    TapAt(CentreOf("gate-close"));
    ASSERT_TRUE(RunUntil([gate] { return !gate->GetObject().ActiveSelf() && Idle(); }, 600));
    EXPECT_TRUE(BookPlayer::Misc::PhysicsRaycaster2D::touchesEnabled);
    EXPECT_TRUE(Engine::Runtime::Current().GetPlatform().OpenedUrls().empty());

    // The book hears the next tap: the same button asks for the gate again, and the answer opens the link.
    TapAt(onButton);
    ASSERT_TRUE(RunUntil([gate] { return gate->GetObject().ActiveSelf() && Idle(); }, 600));
    // Each digit is tapped on screen instead of calling its handler, which also proves that the
    // gate's own buttons receive touches.
    for (const int digit : gate->rnd)
        TapAt(CentreOf("digit-" + std::to_string(digit)));
    ASSERT_TRUE(RunUntil([gate] { return !gate->GetObject().ActiveSelf() && Idle(); }, 600));
    EXPECT_TRUE(BookPlayer::Misc::PhysicsRaycaster2D::touchesEnabled);
    // Exactly one entry: closing the gate opened nothing, and answering it opened the link once.
    EXPECT_EQ(Engine::Runtime::Current().GetPlatform().OpenedUrls(), std::vector<std::string>{social.url});
}

// The device is unreachable from the first frame, so the catalogue cannot come from the server,
// and the packed book has to count as downloaded without any download.
TEST_F(AppFlow, OpensTheStoreOfflineFromThePackedCatalogue) {
    Start(false);
    ASSERT_TRUE(InStore());
    ASSERT_NE(Book(PACKED_BOOK), nullptr);
    EXPECT_TRUE(BookStore::AssetsManager::Instance()->IsBookDownloaded(Book(PACKED_BOOK)));
}

TEST_F(AppFlow, OpensTheStoreWhenTheDeviceGoesOfflineBeforeRegistering) {
    // The catalogue is held on its way, the device drops off meanwhile, and the catalogue arrives fresh while the
    // device, which has never registered, is offline.
    server.FailReply(2, Testing::Fault::Stall);
    Start();
    // The second request is the one whose reply is held, so seeing two requests means the
    // catalogue has been asked for and is waiting.
    ASSERT_TRUE(RunUntil([this] { return server.Requests().size() >= 2; }));
    // Must come before the release; otherwise the catalogue could be handled while the device is
    // still online.
    Engine::Runtime::Current().GetPlatform().SetReachable(false);
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([] { return ScenesManager::Instance()->data != nullptr; }));
    EXPECT_TRUE(InStore());
}

// Presses the key in three states: during a switch it does nothing, in a book it returns to the
// store, and in the store it brings up a question.
TEST_F(AppFlow, TheBackKeyIsIgnoredDuringASwitchAndAsksBeforeLeavingTheStore) {
    Start();
    ASSERT_TRUE(InStore());
    const auto back = [this] {
        platform_->Inject(Engine::KeyEvent{Engine::Key::Back, true});
        runtime_->Step();
        platform_->Inject(Engine::KeyEvent{Engine::Key::Back, false});
        runtime_->Step();
    };
    Flow().SwitchToPlayer(Book(PACKED_BOOK));
    // Sent straight after the switch begins. That the book still opens shows that the key did not
    // cancel or reverse it.
    back();
    ASSERT_TRUE(Reading());
    back();
    ASSERT_TRUE(InStore());
    EXPECT_EQ(BookStore::AssetsManager::Instance()->DownloadsInProgress(), 0);
    back();
    ASSERT_TRUE(RunUntil(Idle));
    // Back from a book, online and not signed in, the store reminds of the login; the exit question comes over it.
    EXPECT_EQ(BookStore::Orv::WindowBase::OpenWindows(), (std::vector<std::string>{"alert-login", "alert-question"}));
    // The key only raised the question; the app keeps running until it is answered.
    EXPECT_TRUE(runtime_->Running());
}

// A refused permission's explanation stands alone: the start's overlay makes way for it, the back key neither
// answers it nor asks again, and once the permission is given the overlay comes back and the store opens.
TEST_F(AppFlow, TheStartsOverlayMakesWayForAPermissionDialogAndComesBack) {
    constexpr const char* STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
    // Scripted through Start() so that the refusal is in place before the app first asks.
    Start(true, [](Engine::Permissions& plugin) { plugin.Script(STORAGE, Engine::Permissions::Answer::Refuse); });
    const auto overlayShown = [] { return Engine::Object::Find("loading-screen") != nullptr; };
    const auto dialogShown = [] {
        const auto open = BookStore::Orv::WindowBase::OpenWindows();
        return std::ranges::find(open, "permission-dialog") != open.end();
    };
    ASSERT_TRUE(RunUntil(dialogShown));
    ASSERT_TRUE(RunUntil([&] { return !overlayShown(); }, 120));
    platform_->Inject(Engine::KeyEvent{Engine::Key::Back, true});
    runtime_->Step();
    platform_->Inject(Engine::KeyEvent{Engine::Key::Back, false});
    // An inverted wait: it passes only by running out its 120 frames with the dialog up and the
    // overlay away at every check. Its first step also delivers the key's release.
    ASSERT_FALSE(RunUntil([&] { return !dialogShown() || overlayShown(); }, 120));
    // Still the one request from the start, so the back key did not ask again.
    EXPECT_EQ(platform_->GetPermissions().Requests().size(), 1U);

    // The new answer has to be set before the button is pressed, because pressing it leads to the
    // next request.
    platform_->GetPermissions().Script(STORAGE, Engine::Permissions::Answer::Grant);
    Engine::Object::Find("permission-dialog")->GetBehaviour<BookStore::Orv::WindowAlert>()->BtnOkClick();
    ASSERT_TRUE(RunUntil(overlayShown, 120));
    EXPECT_TRUE(InStore());
}

// Goes through the host that services use for alerts, and checks the window, the host's open flag
// and the closing signal together.
TEST_F(AppFlow, AServiceAlertShowsInTheStoresWindowsAndTellsWhenItCloses) {
    Start();
    ASSERT_TRUE(InStore());
    auto* host = BookStore::StoreHost::Instance();
    int closed = 0;
    // Declared after the counter it captures by reference, so it is destroyed before it.
    const Engine::Connection listening(host->onAlertClosed, [&closed] { ++closed; });
    host->ShowAlert({BookStore::ServiceAlert::Window::ConnectionError,
                     "error_no_internet_connection_popup_btn",
                     "error_error_text",
                     {},
                     "request_time_out"});
    ASSERT_TRUE(RunUntil(Idle));
    EXPECT_EQ(BookStore::Orv::WindowBase::OpenWindows(), std::vector<std::string>{"connection-error"});
    EXPECT_TRUE(host->alertOpen);
    Engine::Object::Find("connection-error")->GetBehaviour<BookStore::Orv::WindowAlert>()->BtnOkClick();
    ASSERT_TRUE(RunUntil([] { return BookStore::Orv::WindowBase::OpenWindows().empty(); }));
    EXPECT_FALSE(host->alertOpen);
    // The signal must come once per alert, not once for each step of closing.
    EXPECT_EQ(closed, 1);
}

TEST_F(AppFlow, AServerThatWantsANewerAppGetsTheUpdateAlertBackAfterEveryOk) {
    // Set before Start(), so the app meets the requirement on its first contact. The store is not
    // waited for here, as the alert is expected in its place.
    store.SetRequiredVersion(2);
    Start();
    auto* info = Flow().alertInfo.Get();
    // The first round shows the alert appearing, the second that confirming it does not get rid of
    // it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(RunUntil([info] { return info->isOpen && !Engine::EventSystem::Current().Locked(); })) << round;
        EXPECT_EQ(info->lblTitle->GetText(),
                  "Вышла новая версия приложения.\nПожалуйста, обновите его, чтобы читать дальше.");
        info->BtnOkClick();
        ASSERT_TRUE(RunUntil([info] { return !info->isOpen; }));
    }
}

// Needs no fixture, as the filter is a static function of the text alone. The scheme is matched
// regardless of case, and a bare scheme with nothing after it is refused like an empty string.
TEST(AppLinks, OnlyWebMailAndAppStoreLinksAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org", true},
        {"HTTP://example.org", true},
        {"mailto:a@b.c", true},
        {"market://details?id=x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://x", false},
        {"https:", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases)
        EXPECT_EQ(ScenesManager::IsOpenableLink(url), openable) << url;
}

} // namespace
