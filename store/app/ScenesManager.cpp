/*
 * Moves the app between two scenes, the store and the book player, behind one loading overlay.
 * Start-up loads the catalogue and waits for the permitted and init flags, then brings in the
 * store by the same return path that closes a book. Opening a book runs SwitchToPlayer, OpenPlayer
 * and LoadPlayer, which also binds the callbacks a book uses to reach the app. Returning runs
 * SwitchBackToStore, ContinueReturn and LoadStore. The loading flag is the lock between these
 * paths: while it is set, a new switch is ignored unless it is forced.
 */
#include "store/app/ScenesManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "foundation/data/Map.h"
#include "foundation/helpers/TextExtensions.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenBase.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "store/app/AppLinks.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/orv/WindowsController.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/MetricEvents.h"
#include "store/services/Preferences.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <utility>
#include <vector>

namespace BookStore {
namespace {

std::string Term(std::string_view term) {
    return Engine::Localization::Current().GetTranslation(term);
}

// A variable that is not set reads as an empty string, since a std::string must not be built from
// a null pointer.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

ScenesManager::Settings ScenesManager::Settings::FromEnvironment() {
    Settings settings;
    settings.server = Variable(StoreSettings::SERVER_VARIABLE);
    settings.developerServer = Variable(DEVELOPER_SERVER_VARIABLE);
    // Only the exact value "1" turns developer mode on; "true" or "yes" leaves it off.
    settings.developerMode = Variable(DEVELOPER_MODE_VARIABLE) == "1";
    settings.website = Variable(WEBSITE_VARIABLE);
    return settings;
}

ScenesManager* ScenesManager::Instance() {
    return instance.Get();
}

std::string ScenesManager::Url() const {
    return settings.developerMode ? settings.developerServer : settings.server;
}

bool ScenesManager::IsOpenableLink(std::string_view url) {
    return AppLinks::IsOpenable(url);
}

void ScenesManager::Awake() {
    instance = this;
    LogSystemInfo();
    const Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    const glm::ivec2 screen = platform.ScreenSize();
    // The longer side is compared, so the answer is the same in portrait and landscape. Both the
    // size and the memory must be above their limits; a value equal to the limit does not count.
    const bool large = std::max(screen.x, screen.y) > RETINA_SIDE;
    if (large && platform.Device().systemMemoryMb > RETINA_MEMORY_MB) retinaSuffix = RETINA;
    // Frames run at 60 a second on every platform of this engine; one finger at a time.
    Engine::Input::SetMultiTouch(false);
    if (StoreHost* host = StoreHost::Instance()) {
        alertConnection_ = Engine::Connection(host->onAlert, Engine::Bind(this, &ScenesManager::OnServiceAlert));
        // The handle is checked when the event arrives, so an update notice that comes after this
        // object is gone does nothing.
        updateConnection_ = Engine::Connection(host->onNeedToUpdate, [self = Engine::Handle<ScenesManager>(this)] {
            if (self) self->StartRoutine(self->ShowNeedToUpdateAlert());
        });
    }
    // The catalogue is asked for after a delay, while StartStep already runs and waits for init,
    // which OnCatalogue sets.
    Tween::Delay(LOAD_DATA_DELAY, Engine::Bind(this, &ScenesManager::LoadData))->Start(this);
}

void ScenesManager::LogSystemInfo() {
    const Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    const glm::ivec2 screen = platform.ScreenSize();
    const Engine::DeviceInfo device = platform.Device();
    // The graphics memory is not something the GL context reports; it is left out.
    Engine::Log::Info(
        fmt::format("SystemInfo: {}x{} {} MB {}", screen.x, screen.y, device.systemMemoryMb, device.model));
}

void ScenesManager::Start() {
    StartRoutine(StartStep());
}

void ScenesManager::OnDestroy() {
    // Cleared only while it still points here, so that a manager that has since taken over stays
    // registered.
    if (instance == this) instance = Engine::Handle<ScenesManager>();
}

void ScenesManager::LoadData() {
    // The assigned manager comes first and the shared instance is the fallback. With neither, no
    // catalogue arrives and init is not set from here.
    AssetsManager* assets = assetManager ? assetManager.Get() : AssetsManager::Instance();
    if (!assets) return;
    assets->LoadData(
        [self = Engine::Handle<ScenesManager>(this)](const std::shared_ptr<Structure::Data>& received, bool updated) {
            if (self) self->OnCatalogue(received, updated);
        });
}

// Makes a retry loop: the alert's callback waits RETRY_DELAY and loads again, and another failure
// comes back here through OnCatalogue. A first start therefore stays on the loading screen until a
// catalogue arrives.
void ScenesManager::ShowNoConnection() {
    if (!alertInfo) return;
    alertInfo->Show(
        Term("error_no_internet_connection_popup_btn"), {}, Term("error_no_internet_connection_popup_text"),
        [self = Engine::Handle<ScenesManager>(this)] {
            if (self) Tween::Delay(RETRY_DELAY, Engine::Bind(self.Get(), &ScenesManager::LoadData))->Start(self.Get());
        },
        nullptr, nullptr);
}

// Takes a catalogue that may arrive more than once in a run, for instance one first and a newer
// one later. Null means that loading failed. It stores the catalogue, passes it to the host, sets
// its language and lets start-up go on.
void ScenesManager::OnCatalogue(const std::shared_ptr<Structure::Data>& received, bool updated) {
    if (!received) {
        ShowNoConnection();
        return;
    }
    UserPreferences* user = UserPreferences::Instance();
    const BooksDownloadManager* queue = BooksDownloadManager::Instance();
    StoreHost* host = StoreHost::Instance();
    // Only the first catalogue of a run counts a session: a stored count of 4 becomes 5, and the
    // event carries 5. A later catalogue does not count again.
    if (!data) {
        if (user) {
            user->SetSession(user->Session() + 1);
            auto params = std::make_shared<DataTree::Map>();
            params->Set("session", static_cast<std::int32_t>(user->Session()));
            user->SetEvent("session", {}, {}, params);
        }
        data = received;
        Engine::Log::Info(fmt::format("updated: {}", TrueFalse(updated)));
    } else if (!queue || queue->BooksCountInQueue() == 0) {
        data = received;
        Engine::Log::Info(fmt::format("updated: {}", TrueFalse(updated)));
    }
    if (host) host->data = data;
    if (user) {
        // The callback reads data when the language changes, so it reaches whichever catalogue is
        // current then, not the one that was current at connection time.
        languageConnection_ = Engine::Connection(user->onLanguageChange, [self = Engine::Handle<ScenesManager>(this)] {
            const UserPreferences* preferences = UserPreferences::Instance();
            if (self && self->data && preferences) self->data->SetLanguageSuffix(preferences->Language());
        });
        received->SetLanguageSuffix(user->Language());
        user->metricEvents().StartBookStore();
    }
    // A catalogue that comes with updated false opens the store at once. With updated true, init
    // waits for the account's answer below, or is set directly when there is no account manager.
    if (!updated) init = true;
    if (AccountManager* account = AccountManager::Instance()) {
        // The account completes with false when it cannot register now (offline, say); the store opens anyway.
        account->Initialize([self = Engine::Handle<ScenesManager>(this)](bool /*success*/) {
            if (self) self->init = true;
        });
    } else {
        init = true;
    }
}

// The start-up sequence: language, overlay, permission, catalogue, store. Both waits are on flags
// set elsewhere, and a flag that is already set lets the routine pass.
Engine::Routine ScenesManager::StartStep() {
    Engine::Localization::Current().SetLanguageAndCode("Russian", UserPreferences::LANGUAGE, true);
    Engine::Localization::Current().SetCurrentLanguageCode(UserPreferences::LANGUAGE);
    if (overlayAway_) {
        // The overlay has already made way for the dialog, so only the lock is set; playing the
        // overlay now would cover the dialog.
        loading = true;
    } else {
        StartLoading(0, false);
    }
    co_await Engine::Until{[this] { return permitted; }};
    // True when the overlay stepped aside, before this routine began or during the wait; it comes
    // back to cover the rest of the loading.
    if (overlayAway_) {
        overlayAway_ = false;
        StartLoading(0, false);
    }
    co_await Engine::Until{[this] { return init; }};
    // Forced, because loading is still set from above and an unforced call would be ignored.
    SwitchBackToStore(true);
}

// Takes the overlay down but leaves loading as it is, unlike StopLoading, so the app stays locked
// while the dialog is up. It does nothing once permission is given or when the overlay is already
// away.
void ScenesManager::MakeWayForPermissionDialog() {
    if (permitted || overlayAway_) return;
    overlayAway_ = true;
    if (loadingScreen) loadingScreen->Stop();
}

void ScenesManager::StartLoading(int /*ignored*/, bool disableEventSystem) {
    if (loadingScreen) loadingScreen->Play(disableEventSystem);
    loading = true;
}

void ScenesManager::StopLoading() {
    if (loadingScreen) loadingScreen->Stop();
    loading = false;
}

// A second tap on a book is ignored, as StartLoading below sets the lock that the first line
// tests. The store's windows close before the book is set, so their callbacks still run in the
// store's state.
void ScenesManager::SwitchToPlayer(const Structure::BookPtr& book) {
    if (loading || !book) return;
    CloseStoreWindows();
    Save();
    currentBook = book;
    StartLoading(0, true);
    if (AssetsManager* assets = AssetsManager::Instance()) {
        assets->SetDownloadsInProgress(assets->DownloadsInProgress() + 1);
        // Remembers that this opening raised the counter, so that the return lowers it once and
        // only if it was raised.
        holdsAwake_ = true;
    }
    StartRoutine(OpenPlayer());
}

Engine::Routine ScenesManager::OpenPlayer() {
    co_await Engine::Seconds{PLAYER_SWITCH_DELAY};
    Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
    if (Engine::Scene* store = scenes.Find(BookstoreScene)) {
        // Hidden first because the unloading takes further frames, in which the store's objects
        // would still be seen and run.
        for (const auto& root : store->RootObjects())
            if (root) root->SetActive(false);
        // The unload starts once, when the capture is initialised; the condition then only polls
        // that operation.
        co_await Engine::Until{[operation = scenes.Unload(BookstoreScene)] { return operation->IsDone(); }};
    }
    auto load = scenes.Load(PlayerScene);
    co_await Engine::Until{[load] { return load->IsDone(); }};
    // A finished load does not yet mean that the player and its binding have registered
    // themselves, and LoadPlayer needs both.
    co_await Engine::Until{[] {
        return BookPlayer::Player::instance.Get() != nullptr &&
               BookPlayer::PlayerStoreBinding::instance.Get() != nullptr;
    }};
    player = BookPlayer::Player::instance;
    playerStoreBinding = BookPlayer::PlayerStoreBinding::instance;
    LoadPlayer();
}

void ScenesManager::LoadPlayer() {
    const Structure::BookPtr book = currentBook;
    BookPlayer::PlayerStoreBinding* binding = playerStoreBinding.Get();
    BookPlayer::Player* reader = player.Get();
    // Without a book, a binding or a player there is nothing to load, and going through
    // OnBookFailed takes down the overlay and returns to the store.
    if (!book || !binding || !reader) {
        OnBookFailed(static_cast<int>(BookPlayer::Player::Error::FailedToLoad));
        return;
    }
    const Engine::Handle<ScenesManager> self(this);
    // The callbacks hold a handle rather than this pointer. Once the manager is gone the question
    // answers false and the others do nothing, so a completion passed to them is not called
    // either.
    binding->isRated = [self] { return self && self->IsRated(); };
    binding->onRate = [self](const std::function<void()>& done) {
        if (self) self->OnRate(done);
    };
    binding->onOpenSocialPage = [self](const std::string& url, const std::function<void()>& done) {
        if (self) self->OnOpenSocialPage(url, done);
    };
    binding->onOpenUrl = [self](const std::string& url) {
        if (self) self->OnOpenUrl(url);
    };
    binding->onSwitchBackToStore = [self] {
        if (self) self->SwitchBackToStore();
    };
    UserPreferences* user = UserPreferences::Instance();
    // Set before Load below, so that the book is loaded with the user's language.
    if (user) reader->locale = user->Language();

    AssetsManager* assets = AssetsManager::Instance();
    std::string folder = assets ? assets->GetBookPath(book) : std::string();
    std::error_code error;
    // The downloaded folder is used when it exists; otherwise the book is read from its streaming
    // path and its current version is recorded as the downloaded one. The error code makes a
    // failed check count as no folder instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        folder = assets ? assets->GetBookStreamingPath(book) : std::string();
        book->SetDownloadedVersion(book->version);
    }
    if (user) {
        auto params = std::make_shared<DataTree::Map>();
        params->Set("book_name", book->title);
        user->SetEvent("book/open", book->key, {}, params);
    }
    // The book's own count and the total count every attempt to open, and are saved before the
    // load begins. The user's count of books read goes up only in OnBookLoaded, so a failed load
    // raises the first two and not the third.
    book->SetReadsCount(book->ReadsCount() + 1);
    SetReadsBookCount(ReadsBookCount() + 1);
    Save();
    reader->Load(
        book->key, folder,
        [self] {
            if (self) self->OnBookLoaded();
        },
        [self](BookPlayer::Player::Error failure) {
            if (self) self->OnBookFailed(static_cast<int>(failure));
        });
}

void ScenesManager::OnBookLoaded() {
    StopLoading();
    if (UserPreferences* user = UserPreferences::Instance()) user->SetBooksReadCount(user->BooksReadCount() + 1);
    if (currentBook) {
        currentBook->SetIsReadBook(true);
        Engine::Log::Info(fmt::format("Book opened: {}", currentBook->key));
    }
    onBookOpened.Invoke();
}

void ScenesManager::OnBookFailed(int error) {
    lastLoadError = BookPlayer::Player::ErrorName(static_cast<BookPlayer::Player::Error>(error));
    Engine::Log::Info(fmt::format("Player load book error: {}", lastLoadError));
    // The lock must be released first: the return below is ignored while loading is set, and the
    // reader would be left without a book or a store.
    StopLoading();
    SwitchBackToStore();
}

void ScenesManager::SwitchBackToStore() {
    if (currentBook) {
        if (UserPreferences* user = UserPreferences::Instance()) {
            user->SetEvent("switchBackToStore", currentBook->key);
            // Set only when a book is being left, so the forced return at start-up, which uses the
            // other overload, does not set it.
            user->isStartFromBook = true;
        }
    }
    Save();
    // Only an accepted return gives back what the book's opening raised; an ignored one would leave the counter
    // one too low, and the screen would never sleep again.
    if (loading) return;
    if (holdsAwake_) {
        if (AssetsManager* assets = AssetsManager::Instance())
            assets->SetDownloadsInProgress(std::max(0, assets->DownloadsInProgress() - 1));
        holdsAwake_ = false;
    }
    SwitchBackToStore(false);
}

// Cuts the callbacks before the book unloads, so that a book on its way out cannot open a gate or
// ask for the store again.
void ScenesManager::UnbindPlayer() {
    BookPlayer::PlayerStoreBinding* binding = playerStoreBinding.Get();
    if (!binding) return;
    binding->isRated = nullptr;
    binding->onRate = nullptr;
    binding->onOpenSocialPage = nullptr;
    binding->onOpenUrl = nullptr;
    binding->onSwitchBackToStore = nullptr;
}

void ScenesManager::SwitchBackToStore(bool force) {
    if (loading && !force) return;
    // A gate that a book opened calls back into that book; it answers false before the book goes.
    if (parentGate && parentGate->GetObject().ActiveSelf() && currentBook) parentGate->Hide();
    UnbindPlayer();
    // Must come before the book is cleared, because the state is stored under the book's key, and
    // before the player unloads.
    SaveBookState();
    currentBook = nullptr;
    // A forced return at start-up finds loading already set and keeps the overlay that is up.
    if (!loading) StartLoading(0, true);
    // Drops a return that is still waiting, so that two close calls lead to one ContinueReturn and
    // not to two unloads.
    Tween::Stop(TweenTarget(this), SWITCH_BACK_TAG);
    Tween::Delay(RETURN_DELAY, Engine::Bind(this, &ScenesManager::ContinueReturn))
        ->Tags({SWITCH_BACK_TAG})
        ->Start(this);
}

// At start-up there is no player yet and the store loads directly; after a book the player must
// finish unloading before its scene is removed.
void ScenesManager::ContinueReturn() {
    BookPlayer::Player* reader = player.Get();
    if (!reader) {
        StartRoutine(LoadStore());
        return;
    }
    reader->Unload([self = Engine::Handle<ScenesManager>(this)] {
        if (self) self->StartRoutine(self->LoadStore());
    });
}

Engine::Routine ScenesManager::LoadStore() {
    co_await Engine::Seconds{STORE_LOAD_DELAY};
    Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
    // The checks on loaded scenes let one routine serve both start-up, with no player scene to
    // remove, and the return from a book.
    if (scenes.IsLoaded(PlayerScene)) {
        auto unload = scenes.Unload(PlayerScene);
        co_await Engine::Until{[unload] { return unload->IsDone(); }};
    }
    player = Engine::Handle<BookPlayer::Player>();
    playerStoreBinding = Engine::Handle<BookPlayer::PlayerStoreBinding>();
    if (!scenes.IsLoaded(BookstoreScene)) {
        auto load = scenes.Load(BookstoreScene);
        co_await Engine::Until{[load] { return load->IsDone(); }};
    }
    Engine::Log::Info("Store loaded");
    // The loading flag is not cleared here, so books and the back key stay blocked until
    // StopLoading is called.
    onStoreLoaded.Invoke();
}

void ScenesManager::Save() {
    if (Preferences* preferences = Preferences::Instance()) preferences->Save();
    if (UserPreferences* user = UserPreferences::Instance()) user->Save();
    Prefs::Save(false);
}

void ScenesManager::SaveBookState() {
    const BookPlayer::Player* reader = player.Get();
    UserPreferences* user = UserPreferences::Instance();
    // A book that failed or is still loading has no state worth keeping, and storing it would
    // replace the progress saved from an earlier reading.
    if (!reader || !reader->Loaded() || !currentBook || !user) return;
    if (reader->state) user->prefs().Set(BOOK_STATE_PREFIX + currentBook->key, DataTree::Value(reader->state));
}

int ScenesManager::ReadsBookCount() const {
    UserPreferences* user = UserPreferences::Instance();
    // Zero stands both for a user who has opened nothing and for missing preferences.
    return user ? user->prefs().Get<std::int32_t>(READS_COUNT_KEY, 0) : 0;
}

void ScenesManager::SetReadsBookCount(int value) {
    if (UserPreferences* user = UserPreferences::Instance())
        user->prefs().Set(READS_COUNT_KEY, static_cast<std::int32_t>(value));
}

bool ScenesManager::IsRated() const {
    const Preferences* preferences = Preferences::Instance();
    return preferences && preferences->RateUs();
}

// The completion runs whether the gate was passed or not, so the book can go on. Without a gate
// the store page is not opened and the completion runs at once.
void ScenesManager::OnRate(const std::function<void()>& onComplete) {
    if (!parentGate) {
        if (onComplete) onComplete();
        return;
    }
    parentGate->Show([self = Engine::Handle<ScenesManager>(this), onComplete](bool passed) {
        if (passed && self) self->GoToStore();
        if (onComplete) onComplete();
    });
}

void ScenesManager::OpenBehindGate(const std::string& url, const std::function<void()>& onComplete) {
    if (!parentGate) {
        if (onComplete) onComplete();
        return;
    }
    parentGate->GetObject().GetTransform().SetLocalScale({1, 1, 0});
    // The link is copied into the callback, since the gate answers later, when the caller's string
    // may be gone. Trimming comes first because the check compares the very start of the link.
    parentGate->Show([link = std::string(TextExtensions::Trim(url)), onComplete](bool passed) {
        if (passed) {
            // Passing the gate is not enough: "mailto:" with nothing after it, or an unlisted
            // scheme, is refused. The log then gives only the length, not the link itself.
            if (IsOpenableLink(link)) {
                Engine::Runtime::Current().GetPlatform().OpenUrl(link);
            } else {
                Engine::Log::Warning(fmt::format("A book's link was not opened: its scheme is not one of the web's, "
                                                 "mail's or an app store's ({} characters)",
                                                 link.size()));
            }
        }
        if (onComplete) onComplete();
    });
}

void ScenesManager::OnOpenSocialPage(const std::string& url, const std::function<void()>& onComplete) {
    OpenBehindGate(url, onComplete);
}

void ScenesManager::OnOpenUrl(const std::string& url) {
    OpenBehindGate(url, nullptr);
}

void ScenesManager::GoToStore() {
    if (Preferences* preferences = Preferences::Instance()) {
        // Marked before the platform is looked at, so IsRated turns true even where no store page
        // opens, as on a desktop or with no website set.
        preferences->SetRateUs(true);
        preferences->Save();
    }
    const Engine::DeviceInfo device = Engine::Runtime::Current().GetPlatform().Device();
    const bool mobile = device.platform == "Android" || device.platform == "iOS";
    if (mobile && !settings.website.empty())
        Engine::Runtime::Current().GetPlatform().OpenUrl(settings.website + STORE_PAGE_PATH);
}

// What the store asked no longer stands once a book opens: the way out of the app, the store's messages and the
// gates close unanswered, so that none waits over the book (a gate reports that it was not passed).
void ScenesManager::CloseStoreWindows() {
    const Orv::WindowsController* controller = Orv::WindowsController::Instance();
    std::vector<Orv::WindowAlert*> alerts{alertQuestion.Get()};
    // A demand to update uses the same information alert and must survive the opening of a book,
    // so that alert is left alone once the demand is made.
    if (!updateDemanded_) alerts.push_back(alertInfo.Get());
    std::vector<Orv::ParentGate*> gates{parentGate.Get()};
    if (controller) {
        alerts.insert(alerts.end(), {controller->connetionError.Get(), controller->alertMeassage.Get(),
                                     controller->alertMeassageLogin.Get()});
        gates.push_back(controller->parentGate.Get());
    }
    for (Orv::WindowAlert* alert : alerts)
        if (alert) alert->Dismiss();
    for (Orv::ParentGate* gate : gates)
        if (gate && gate->GetObject().ActiveSelf()) gate->Hide();
}

Engine::Routine ScenesManager::ShowNeedToUpdateAlert() {
    // Set before the delay, so the demand already counts for CloseStoreWindows while the alert is
    // still to come.
    updateDemanded_ = true;
    co_await Engine::Seconds{UPDATE_ALERT_DELAY};
    if (!alertInfo) co_return;
    alertInfo->Show(
        "OK", {}, Term("you_need_to_update_app"),
        [self = Engine::Handle<ScenesManager>(this)] {
            // Answering the alert starts this routine again, so the message returns after
            // UPDATE_ALERT_DELAY each time it is answered.
            if (self) self->StartRoutine(self->ShowNeedToUpdateAlert());
        },
        nullptr, nullptr);
}

void ScenesManager::OnServiceAlert(const ServiceAlert& alert) {
    StoreHost* host = StoreHost::Instance();
    // Looks the host up when the alert closes instead of keeping a pointer from now. Clearing the
    // flag comes before the event, so a listener that raises the next alert finds none open.
    const auto closed = [] {
        if (StoreHost* owner = StoreHost::Instance()) {
            owner->alertOpen = false;
            owner->onAlertClosed.Invoke();
        }
    };
    // An error text wins over the message term and goes through the controller's translation.
    // Without a controller the term is used, and with no term either the message stays empty.
    const std::string message = !alert.errorText.empty() && Orv::WindowsController::Instance()
                                    ? Orv::WindowsController::Instance()->TranslateError(alert.errorText)
                                    : (alert.messageTerm.empty() ? std::string() : Term(alert.messageTerm));
    const Orv::WindowsController* controller = Orv::WindowsController::Instance();
    // A connection error has its own window, but only the controller knows it; without a
    // controller the information alert takes its place.
    Orv::WindowAlert* window = alert.window == ServiceAlert::Window::ConnectionError && controller
                                   ? controller->connetionError.Get()
                                   : alertInfo.Get();
    if (!window) {
        Engine::Log::Info(fmt::format("Alert: {} {}", alert.titleTerm, alert.messageTerm));
        // Leaves before alertOpen is set: with no window nothing would ever close, and the flag
        // would stay raised.
        return;
    }
    if (host) host->alertOpen = true;
    const std::string title = alert.titleTerm.empty() ? std::string() : Term(alert.titleTerm);
    if (window == alertInfo.Get() && !message.empty()) {
        // The information alert carries its message in the title text, as the controller's own alerts do, and a
        // service's heading in the window title above it. The controller's alerts leave the window title as it
        // was, so the heading goes with the alert that brought it.
        window->Show(Term(alert.okTerm), {}, message, title, nullptr, nullptr, nullptr);
        window->onClose = [closed, heading = window->lblWindowTitle] {
            // The heading is emptied as this alert closes, so the next one without a heading does
            // not show it.
            if (heading) heading->SetText({});
            closed();
        };
        return;
    }
    // With no message the title itself is the text of the information alert. The connection window
    // takes title and message separately.
    if (window == alertInfo.Get())
        window->Show(Term(alert.okTerm), {}, title, nullptr, nullptr, nullptr);
    else
        window->Show(Term(alert.okTerm), {}, title, message, nullptr, nullptr, nullptr);
    window->onClose = closed;
}

void ScenesManager::Update() {
    if (!Engine::Input::KeyReleased(Engine::Key::Back)) return;
    const Engine::DeviceInfo device = Engine::Runtime::Current().GetPlatform().Device();
    // The key is ignored during a switch between scenes, so it cannot start a second one.
    if (device.platform != "Android" || loading) return;
    OnBackKey();
}

// Goes from the innermost place outwards: an open book is closed, then the store may use the key
// for itself by answering true, and only then is the user asked about leaving the app.
void ScenesManager::OnBackKey() {
    if (UserPreferences* user = UserPreferences::Instance()) user->SetEvent("back/click");
    if (currentBook) {
        SwitchBackToStore();
        return;
    }
    if (onBackInStore && onBackInStore()) return;
    if (!alertQuestion) return;
    alertQuestion->Show(
        Term("alert_btn_yes"), Term("alert_btn_cancel"), Term("are_you_sure_to_exit"),
        [] { Engine::Runtime::Current().Quit(); }, nullptr, nullptr);
}

void ScenesManager::OnPause(bool /*paused*/) {
    // Runs on pausing and on resuming alike, since the system may end a paused app without notice;
    // with no book loaded it does nothing.
    SaveBookState();
}

} // namespace BookStore
