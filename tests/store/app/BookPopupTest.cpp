#include "ShelfFixture.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "store/app/menus/SettingsView.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/orv/WindowBase.h"
#include "store/app/popups/BuyBookPopupZel.h"
#include "store/app/shelf/BookGlow.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Testing {
namespace {

using BookStore::AssetsManager;
using BookStore::BooksDownloadManager;

std::vector<std::string> Open() {
    return BookStore::Orv::WindowBase::OpenWindows();
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

BookStore::Structure::BookPtr BookOf(const std::string& key) {
    const auto* item = Engine::Object::Find("book-" + key)->GetBehaviour<BookStore::BookZel>();
    return item->bookData();
}

class BookPopupTest : public ShelfFixture {};

// The whole first road by taps: a book that is not on the device opens its popup with its screenshots; download
// registers the device, the download runs and can be paused and continued, and its end closes the popup and opens
// the book.
TEST_F(BookPopupTest, DownloadPauseContinueAndOpen) {
    Serve(
        {{.key = "cloud", .title = "Облачко", .screens = 2, .pageBytes = 3'000'000}, {.key = "fox", .title = "Лиса"}});
    server.SetRateLimit(200 * 1024);
    StartAndWaitForShelf();
    Tap("book-cloud");
    ASSERT_TRUE(RunUntil([] { return InputOn() && Has(Open(), "book-popup"); }, 2));
    EXPECT_TRUE(opened.empty());
    auto* popup = scene.bookPopup.Get();
    ASSERT_TRUE(RunUntil([popup] { return popup->Screens().size() == 2 && popup->Screens()[1]; }, 10));
    EXPECT_FALSE(Active("screens-loading"));
    EXPECT_TRUE(Active("download"));
    EXPECT_FALSE(Active("read"));
    SaveShot("book-popup");

    Tap("download");
    // The registration's spinner takes taps until it has faded.
    ASSERT_TRUE(RunUntil([] { return Active("progress") && !Active("loading"); }, 10));
    EXPECT_FALSE(Active("download"));
    EXPECT_FALSE(BookStore::UserPreferences::Instance()->UserID().empty());
    Tap("pause");
    ASSERT_TRUE(RunUntil([] { return Active("continue"); }, 5));
    EXPECT_FALSE(Active("progress"));
    EXPECT_TRUE(BooksDownloadManager::Instance()->IsPaused(BookOf("cloud")));
    server.SetRateLimit(0);
    Tap("continue");
    ASSERT_TRUE(RunUntil([this] { return !opened.empty(); }, 20));
    EXPECT_EQ(opened, std::vector<std::string>{"cloud"});
    EXPECT_TRUE(AssetsManager::Instance()->IsBookDownloaded(BookOf("cloud")));
    ASSERT_TRUE(RunUntil([] { return !Has(Open(), "book-popup"); }, 2));
    EXPECT_TRUE(popup->Screens().empty());
    const Engine::Object* badges = Engine::Object::Find("book-cloud")->FindChild("labels")->FindChild("badges");
    EXPECT_FALSE(badges->FindChild("badge-download")->ActiveSelf());
}

// Offline, the download button says what a download needs, and the alert's one button says OK: it only closes.
TEST_F(BookPopupTest, OfflineTheDownloadSaysAConnectionIsNeeded) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    Tap("book-cloud");
    ASSERT_TRUE(RunUntil([] { return InputOn() && Has(Open(), "book-popup"); }, 2));
    Platform().SetReachable(false);
    Tap("download");
    ASSERT_TRUE(RunUntil([] { return InputOn() && Has(Open(), "connection-error"); }, 2));
    const auto* alert = Engine::Object::Find("connection-error")->GetBehaviour<BookStore::Orv::WindowAlert>();
    EXPECT_EQ(alert->lblTitle->GetText(), "Нет соединения");
    EXPECT_EQ(alert->lblWindowTitle->GetText(), "Чтобы скачать книгу, подключитесь к интернету.");
    EXPECT_EQ(alert->lblOk->GetText(), "Хорошо");
    Tap("alert-ok");
    ASSERT_TRUE(RunUntil([] { return InputOn() && !Has(Open(), "connection-error"); }, 2));
    EXPECT_FALSE(BooksDownloadManager::Instance()->IsDownloadingBook(BookOf("cloud")));
}

// A tap on a book that is ready opens it at once; a book that was never tapped shows its present first.
TEST_F(BookPopupTest, AReadyBookOpensAfterItsPresent) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    Register();
    BooksDownloadManager::Instance()->DownloadBook(BookOf("cloud"));
    ASSERT_TRUE(RunUntil([] { return AssetsManager::Instance()->IsBookDownloaded(BookOf("cloud")); }, 20));
    auto* item = Engine::Object::Find("book-cloud")->GetBehaviour<BookStore::BookZel>();
    ASSERT_TRUE(item->bookGlow->IsAnimating());
    Tap("book-cloud");
    EXPECT_TRUE(Active("present"));
    EXPECT_TRUE(opened.empty());
    Seconds(BookStore::BookZel::PRESENT_TIME);
    EXPECT_EQ(opened, std::vector<std::string>{"cloud"});
    EXPECT_FALSE(Active("present"));
    EXPECT_FALSE(item->bookGlow->IsAnimating());
    EXPECT_TRUE(BookOf("cloud")->IsClicked());
    EXPECT_TRUE(Open().empty());
}

// An older version on the device shows the update badge, and a tap offers the download again.
TEST_F(BookPopupTest, AnOutdatedBookShowsItsUpdateBadge) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    const auto book = BookOf("cloud");
    std::filesystem::create_directories(AssetsManager::Instance()->GetBookPath(book));
    book->SetDownloadedVersion(book->version - 1);
    scene.shelf->RefreshBooks();
    const Engine::Object* badges = Engine::Object::Find("book-cloud")->FindChild("labels")->FindChild("badges");
    EXPECT_TRUE(badges->FindChild("badge-update")->ActiveSelf());
    EXPECT_FALSE(badges->FindChild("badge-download")->ActiveSelf());
    Tap("book-cloud");
    ASSERT_TRUE(RunUntil([] { return InputOn() && Has(Open(), "book-popup"); }, 2));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Active("download"));
    EXPECT_FALSE(Active("read"));
}

// A popup that finishes hiding while something else holds input off leaves it off; a show during the hide turns
// the popup round and the hide's completion never runs.
TEST_F(BookPopupTest, HidingKeepsOtherLocksAndAShowTurnsItRound) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    auto* popup = scene.bookPopup.Get();
    popup->Show(BookOf("cloud"));
    Seconds(0.5F);
    ASSERT_TRUE(InputOn());
    bool hidden = false;
    popup->Hide([&hidden] { hidden = true; });
    Seconds(0.2F);
    popup->Show(BookOf("cloud"));
    Seconds(0.5F);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(Has(Open(), "book-popup"));
    EXPECT_TRUE(InputOn());

    Engine::Object& owner = Engine::Object::Create("switch-overlay");
    Engine::InputLock overlay = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(&owner));
    popup->Hide();
    Seconds(0.5F);
    EXPECT_FALSE(Has(Open(), "book-popup"));
    EXPECT_FALSE(InputOn());
    overlay.Release();
    EXPECT_TRUE(InputOn());
}

// With no address set the policy is the one packed with the app, and there is no mail button to tap in vain.
TEST_F(BookPopupTest, SettingsWithoutAddressesShowThePackedPolicyAndNoMail) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    Tap("settings");
    PassGate();
    ASSERT_TRUE(RunUntil([] { return Active("settings-panel"); }, 2));
    Seconds(1);
    ASSERT_TRUE(InputOn());
    EXPECT_TRUE(Active("settings-privacy"));
    EXPECT_FALSE(Active("settings-mail"));
    // The panel's lower buttons lie below the fold: a finger draws the list up.
    const glm::vec2 from = CentreOf("settings-delete");
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, from});
    for (int step = 1; step <= 20; ++step) {
        Frames(1);
        Platform().Inject(
            Engine::PointerEvent{Engine::PointerEvent::Phase::Move, 0, from + glm::vec2(0, step * 20.0F)});
    }
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, from + glm::vec2(0, 400)});
    Seconds(1);
    Tap("settings-privacy");
    Seconds(0.7F);
    EXPECT_TRUE(Has(Open(), "policy-view"));
    EXPECT_TRUE(Platform().OpenedUrls().empty());
    Tap("policy-view-close");
    Seconds(0.7F);
    EXPECT_FALSE(Has(Open(), "policy-view"));
}

// The settings open only through the parental gate; in the delete mode a ticked book that is on the device goes.
TEST_F(BookPopupTest, SettingsBehindTheGateAndDeleteMode) {
    Serve({{.key = "cloud", .title = "Облачко"}, {.key = "fox", .title = "Лиса"}});
    StartAndWaitForShelf();
    Register();
    BooksDownloadManager::Instance()->DownloadBook(BookOf("cloud"));
    ASSERT_TRUE(RunUntil([] { return AssetsManager::Instance()->IsBookDownloaded(BookOf("cloud")); }, 20));

    Tap("settings");
    ASSERT_TRUE(RunUntil([] { return InputOn() && Has(Open(), "parent-gate"); }, 2));
    Tap("gate-close");
    Seconds(1);
    EXPECT_FALSE(Active("settings-panel"));

    Tap("settings");
    PassGate();
    // No tap lands while the panel slides in.
    ASSERT_TRUE(RunUntil([] { return Active("settings-panel"); }, 2));
    EXPECT_FALSE(InputOn());
    Seconds(1);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(Active("settings-panel"));
    EXPECT_TRUE(Active("top-settings"));
    EXPECT_FALSE(Active("external-storage-row"));
    EXPECT_FALSE(Active("native-download-row"));
    SaveShot("settings");

    Tap("settings-delete");
    Seconds(1);
    EXPECT_TRUE(scene.shelf->DeleteMode());
    EXPECT_FALSE(Active("settings-panel"));
    EXPECT_TRUE(Active("delete-menu"));
    EXPECT_TRUE(Active("delete-hint"));
    const auto frame = [](const std::string& key) {
        return Engine::Object::Find("book-" + key)->FindChild("delete-frame")->ActiveSelf();
    };
    EXPECT_TRUE(frame("cloud"));
    EXPECT_FALSE(frame("fox"));
    SaveShot("delete-mode");
    Tap("delete-cloud");
    Tap("delete-books");
    Seconds(1);
    EXPECT_FALSE(scene.shelf->DeleteMode());
    EXPECT_FALSE(AssetsManager::Instance()->HasDownloadedContent(BookOf("cloud")));
    EXPECT_TRUE(Active("top-menu"));
    EXPECT_FALSE(Active("delete-menu"));
}

} // namespace
} // namespace Testing
