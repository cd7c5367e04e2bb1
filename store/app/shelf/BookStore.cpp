/*
 * Brings the store up in timed steps after its root wakes, and passes reminders, ratings and
 * version events to the shared services. The wake takes the catalogue and listens for the rating
 * signal before the first step runs. Services and windows are looked up at the moment of use and
 * tested, so a step whose service is absent is skipped. Preferences are also written out on pause
 * and on quit.
 */
#include "store/app/shelf/BookStore.h"

#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/tween/Tweens.h"
#include "store/app/misc/BackgroundMusic.h"
#include "store/app/orv/Loading.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowBase.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/BasePopupZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AccountManager.h"
#include "store/services/AppVersions.h"
#include "store/services/MetricEvents.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <filesystem>
#include <string>
#include <utility>

namespace BookStore {
namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string Term(const char* term) {
    return Engine::Localization::Current().GetTranslation(term);
}

} // namespace

void BookStore::Awake() {
    instance = Engine::Handle<BookStore>(this);
    if (StoreHost* host = StoreHost::Instance()) {
        data = host->data;
        host->storeShown = true;
        rateConnection_ = Engine::Connection(host->onRatePopup, Engine::Bind(this, &BookStore::ShowRatePopup));
    }
    if (backgroundMusic) backgroundMusic->Play();
    // The three steps are timed from the wake, each delay started now, so that none is put off by a frame.
    Tween::Delay(SHELF_DELAY, Engine::Bind(this, &BookStore::BuildShelf))->Start(this);
    // Counted from the wake and not from the step before: 0.5 + 0.5 = 1 second here, and 0.5 + 0.5
    // + 1 = 2 seconds for the rating.
    Tween::Delay(SHELF_DELAY + READY_DELAY, Engine::Bind(this, &BookStore::StoreReady))->Start(this);
    Tween::Delay(SHELF_DELAY + READY_DELAY + RATE_DELAY, Engine::Bind(this, &BookStore::OfferRating))->Start(this);
}

void BookStore::BuildShelf() {
    if (booksZelView) booksZelView->Preload();
}

// The loading overlay is told to end first, so the login reminder is not opened ahead of that.
void BookStore::StoreReady() {
    flow.StopLoading();
    ShowMessage();
    VersionMetrics();
    if (UserPreferences* user = UserPreferences::Instance()) user->metricEvents().SendDeviceInfo();
}

void BookStore::OfferRating() {
    if (AccountManager* account = AccountManager::Instance()) account->ShowNativeRateInAvailable();
}

void BookStore::ShowRatePopup() {
    StartRoutine(ShowRatePopupWhenClear());
}

Engine::Routine BookStore::ShowRatePopupWhenClear() {
    // Not under another window (the login reminder comes back from a book too): after it.
    co_await Engine::Until{[] { return !Orv::WindowBase::WindowIsActive(); }};
    // Looked up after the wait, which has no time limit: a controller fetched before it might be
    // gone by now.
    auto* windows = Orv::WindowsController::Instance();
    if (windows && windows->ratePopup) windows->ratePopup->Show();
}

void BookStore::OnDestroy() {
    rateConnection_.Disconnect();
    // Gives up the place only if it is still this root's, so another root that has woken in the
    // meantime stays registered.
    if (instance == this) instance = {};
    if (StoreHost* host = StoreHost::Instance()) host->storeShown = false;
}

void BookStore::OnPause(bool paused) {
    if (!paused) return;
    // A mobile system may end a paused app without a quit call, so the pause saves as the quit
    // does.
    OnQuit();
}

void BookStore::OnQuit() {
    try {
        Prefs::Save(false);
    } catch (const std::filesystem::filesystem_error& error) {
        Engine::Log::Warning(std::string("The preferences were not saved: ") + error.what());
    }
}

// Without an account service the callback gets false before this method returns; otherwise the
// answer comes through Initialize. An empty callback is accepted in both cases.
void BookStore::MobileRegistr(std::function<void(bool)> onComplete) {
    auto* windows = Orv::WindowsController::Instance();
    const Engine::Handle<Orv::Loading> spinner = windows ? windows->loading : Engine::Handle<Orv::Loading>{};
    if (spinner) spinner->Show(nullptr);
    AccountManager* account = AccountManager::Instance();
    if (!account) {
        if (spinner) spinner->Hide(nullptr);
        if (onComplete) onComplete(false);
        return;
    }
    account->Initialize([spinner, onComplete = std::move(onComplete)](bool success) {
        // The caller's callback runs while the spinner is still up. The lambda holds the spinner's
        // handle and not the root, so it can hide the spinner even if the store has been left.
        if (onComplete) onComplete(success);
        if (spinner) spinner->Hide(nullptr);
    });
}

void BookStore::ShowMessage() {
    UserPreferences* user = UserPreferences::Instance();
    auto* windows = Orv::WindowsController::Instance();
    if (!user || !windows || !windows->alertMeassageLogin || !user->CanShowAlertLogin()) return;
    // Counted before the window opens, so the reminder is used up whatever the answer. The tests
    // above come first, so a missing window uses up none.
    user->UseLoginAlert();
    const Engine::Handle<BookStore> self(this);
    windows->alertMeassageLogin->Show(
        Term("alert_message_login_ok"), Term("alert_message_login_cancel"), Term("alert_message_login_text"),
        Term("alert_message_login_title"),
        [self] {
            if (UserPreferences* prefs = UserPreferences::Instance())
                prefs->SetEvent("message/login", {}, {}, [] {
                    auto params = std::make_shared<DataTree::Map>();
                    params->Set("res", "ok");
                    return params;
                }());
            // The tap may come much later, so the root and its shelf are tested again before the
            // settings open.
            if (self && self->booksZelView) self->booksZelView->ShowSettings(true);
        },
        [] {
            if (UserPreferences* prefs = UserPreferences::Instance()) {
                auto params = std::make_shared<DataTree::Map>();
                params->Set("res", "cancel");
                prefs->SetEvent("message/login", {}, {}, params);
            }
        },
        nullptr);
}

// Each early return leaves the stored marks as they were, so what could not be recorded, for
// instance while offline, is tried again the next time this runs.
void BookStore::VersionMetrics() {
    UserPreferences* user = UserPreferences::Instance();
    if (!user || !Orv::Misc::InternetAvailable()) return;
    Prefs::Data& prefs = user->prefs();
    if (user->UserZelUpdated() && !prefs.HasKey("UserZelUpdatedEvent")) {
        user->SetEvent("UserZelUpdated");
        prefs.Set("UserZelUpdatedEvent", true);
        // Saved straight after the event, so the mark that prevents a second one does not wait for
        // the next pause or quit.
        user->Save();
        Engine::Log::Info("UserZelUpdatedEvent");
    }
    AccountManager* account = AccountManager::Instance();
    if (!account || !account->appVersions.versionsLoaded) return;
    const std::int32_t current = AppVersions::CurrentAppVersion();
    // Each app version has its own key, so version 42 uses "user_isNewSet_42" and an update starts
    // again with no stored result.
    const std::string key = Engine::Localization::Fill("user_isNewSet_{0}", {std::to_string(current)});
    const bool result = account->appVersions.CheckVersionThisOrGreater();
    auto params = std::make_shared<DataTree::Map>();
    params->Set("CurrentAppVersion", current);
    params->Set("MinVersion", account->appVersions.GetMinVersion());
    // A user without a key is not registered yet: nothing is sent or stored, and the first result
    // stays open for later.
    if (user->userKey().empty()) return;
    if (!prefs.HasKey(key)) {
        user->SetEvent(result ? "user_isNew" : "user_notNew", {}, {}, params);
        prefs.Set(key, result);
        user->Save();
        Engine::Log::Info(std::string("versionThisOrGreater1") + TrueFalse(result));
        return;
    }
    // Only a changed result is sent. With true stored and false found now, "user_change_to_notNew"
    // goes out and false is stored, so the next run with false stays silent.
    if (prefs.Get<bool>(key, true) == result) return;
    user->SetEvent(result ? "user_change_to_isNew" : "user_change_to_notNew", {}, {}, params);
    prefs.Set(key, result);
    user->Save();
    Engine::Log::Info(std::string("versionThisOrGreater2") + TrueFalse(result) +
                      "  == " + TrueFalse(prefs.Get<bool>(key, false)));
}

} // namespace BookStore
