/*
 * Slides the settings panel in and out and passes its buttons on to the services behind them. Show
 * and Hide both go through MoveView, which raises the blocker and takes the input lock before the
 * tween, and undoes both when it completes. Callers' callbacks run last, after input is back. The
 * services are looked up at each use, and those reached through an instance are skipped when there
 * is none.
 */
#include "store/app/menus/SettingsView.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/helpers/TextExtensions.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "store/app/Mail.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AppVersions.h"
#include "store/services/Preferences.h"
#include "store/services/UserPreferences.h"

#include <string_view>
#include <utility>

namespace BookStore {
namespace {

// Switches off the toggle's parent, so that whatever else shares the row goes with it.
void HideRow(const Engine::Handle<Engine::UI::Toggle>& toggle) {
    if (toggle && toggle->GetObject().Parent()) toggle->GetObject().Parent()->SetActive(false);
}

} // namespace

void SettingsView::Awake() {
    instance = Engine::Handle<SettingsView>(this);
}

void SettingsView::OnDestroy() {
    // A panel that woke later has already put itself here and must stay registered.
    if (instance == this) instance = {};
}

void SettingsView::Start() {
    if (versionNumber) {
        versionNumber->SetText(
            Engine::Localization::Fill("Player version: {0}", {std::to_string(BookPlayer::Player::REVISION)}));
    }
}

void SettingsView::OnEnable() {
    if (scroll) scroll->ScrollTo(0, 0, 0);
    HideRow(useExternalStorageToggle);
    HideRow(useAndroidNativeDownload);
}

void SettingsView::OnDisable() {
    // A panel put away in mid-slide gives input back.
    lock_.Release();
    // Listeners that the screens added at run time; the toggle's own wiring is none.
    if (useExternalStorageToggle) useExternalStorageToggle->OnValueChanged().Clear();
}

void SettingsView::Show(std::function<void()> onComplete) {
    Engine::Object& panel = GetObject();
    // Placed off screen before it is activated, so that it doesn't appear for a moment where it
    // last stood.
    panel.GetTransform().SetLocalPosition(hidePosition);
    panel.SetActive(true);
    MoveView(hidePosition, showPosition, std::move(onComplete));
}

void SettingsView::Hide(std::function<void()> onComplete) {
    // The slide starts from showPosition, wherever the panel stands at the call. The panel is
    // switched off before the caller's callback, which therefore finds it inactive; the callback
    // runs even if the panel is gone by then.
    MoveView(showPosition, hidePosition,
             [self = Engine::Handle<SettingsView>(this), onComplete = std::move(onComplete)] {
                 if (self) self->GetObject().SetActive(false);
                 if (onComplete) onComplete();
             });
}

void SettingsView::MoveView(glm::vec3 from, glm::vec3 to, std::function<void()> onComplete) {
    SetBlockBooks(false);
    // A slide begun while another holds the lock keeps that one instead of taking a second.
    if (!lock_.Holds()) lock_ = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(this));
    Tween::Move(&GetObject(), MOVE_TIME, 0)
        ->Local()
        ->From(from)
        ->To(to)
        ->OnComplete([self = Engine::Handle<SettingsView>(this), onComplete = std::move(onComplete)] {
            // The tween may finish after the panel is destroyed: its own state is then left alone,
            // but the caller is still told.
            if (self) {
                self->lock_.Release();
                self->SetBlockBooks(true);
            }
            if (onComplete) onComplete();
        })
        ->Start();
}

void SettingsView::SetBlockBooks(bool value) {
    if (blocker) blocker->SetActive(!value);
}

void SettingsView::DeleteBooks() {
    const BookStore* root = BookStore::Instance();
    if (root && root->booksZelView) root->booksZelView->SetDeleteMode(true);
}

void SettingsView::OpenURL(const std::string& url) {
    // The trimmed text is a view into url, so it is good only while url lives. An address of
    // blanks alone opens nothing.
    const std::string_view trimmed = TextExtensions::Trim(url);
    if (trimmed.empty()) return;
    Engine::Runtime::Current().GetPlatform().OpenUrl(trimmed);
}

void SettingsView::PrivacyPolicyClicked() {
    // Trimmed as in OpenURL, so a setting of blanks shows the packed policy instead of a button
    // that does nothing.
    if (TextExtensions::Trim(_privacyOfPolicyLink).empty()) {
        if (packedPolicyView) packedPolicyView->Show();
        return;
    }
    OpenURL(_privacyOfPolicyLink);
}

void SettingsView::SendEmail() {
    const UserPreferences* user = UserPreferences::Instance();
    // Without a user the mail is still opened, with an empty user id.
    Mail::OpenContactUs({.supportAddress = supportAddress,
                         .userId = user ? user->UserID() : std::string{},
                         .appVersion = AppVersions::app_version(),
                         .systemInfo = UserPreferences::OperationSystemInfo()});
}

void SettingsView::UseExternalStorageChange(bool value) {
    if (Preferences* prefs = Preferences::Instance()) prefs->SetUseExternalStorage(value);
}

void SettingsView::AndroidNativeDownload(bool value) {
    if (Preferences* prefs = Preferences::Instance()) prefs->SetAndroidNativeDownload(value);
}

} // namespace BookStore
