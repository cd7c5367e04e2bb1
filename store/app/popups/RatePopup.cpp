/*
 * Runs the rating dialogue: opening swaps the shelf's owl for the popup's own and shows the first
 * view, and the answers then move between views or end in the store or a letter. GoToStore(),
 * WriteLetter() and Close() all end in Leave(), which gives the shelf its owl back before hiding.
 * Events go through SendEvent() to the user's preferences object and are dropped when there is
 * none.
 */
#include "store/app/popups/RatePopup.h"

#include "engine/core/Object.h"
#include "foundation/data/Map.h"
#include "store/app/Mail.h"
#include "store/app/ScenesManager.h"
#include "store/app/mascot/OwlAnimator.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/RateView.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AppVersions.h"
#include "store/services/UserPreferences.h"

#include <utility>

namespace BookStore {

void RatePopup::Show() {
    const BookStore* root = BookStore::Instance();
    _owlOnShelter = root && root->booksZelView ? root->booksZelView->owl : Engine::Handle<Engine::Object>{};
    if (_owlOnShelter) _owlOnShelter->SetActive(false);
    // Also hides the view left from the last opening, so a popup closed on the letter starts again
    // from the front of the list.
    if (!views.empty()) SwitchView(views.front());
    BasePopupZel::Show(nullptr);
    if (owlAnimator) {
        owlAnimator->ShowAnimations({OwlAnimator::JUMP});
        owlAnimator->isFirstRateAnimation = true;
    }
    auto params = std::make_shared<DataTree::Map>();
    if (const UserPreferences* user = UserPreferences::Instance()) params->Set("times", user->rateShowCount());
    SendEvent(SHOW_EVENT, params);
}

void RatePopup::SwitchView(const Engine::Handle<RateView>& view) {
    // The old view is hidden before the new one shows, so switching to the current view leaves it
    // visible.
    if (_currentRateView) _currentRateView->Hide();
    _currentRateView = view;
    if (view) view->Show();
}

void RatePopup::LikeApp(bool like) {
    if (UserPreferences* user = UserPreferences::Instance()) user->SetLikeApp(like);
    SendEvent(like ? LIKE_EVENT : DISLIKE_EVENT);
    if (!owlAnimator) return;
    owlAnimator->isSecondRateAnimation = true;
    if (like) {
        owlAnimator->ShowAnimations({OwlAnimator::JUMP, OwlAnimator::JUMP2});
    } else {
        owlAnimator->ShowAnimations({OwlAnimator::JUMP, "Wings"});
    }
}

void RatePopup::Rate() {
    // The gate may answer after this call has returned, so the popup is held by a handle and
    // tested again before use.
    Orv::WindowsController::ShowParenGate([self = Engine::Handle<RatePopup>(this)](bool passed) {
        if (passed && self) self->GoToStore();
    });
}

void RatePopup::GoToStore() {
    SendEvent(RATE_EVENT);
    if (ScenesManager* flow = ScenesManager::Instance()) flow->GoToStore();
    Leave();
}

void RatePopup::ContactUs() {
    // The mail composer is outside the app: a grown-up opens it.
    Orv::WindowsController::ShowParenGate([self = Engine::Handle<RatePopup>(this)](bool passed) {
        if (passed && self) self->WriteLetter();
    });
}

void RatePopup::WriteLetter() {
    SendEvent(LETTER_EVENT);
    const UserPreferences* user = UserPreferences::Instance();
    Mail::OpenContactUs({.supportAddress = supportAddress,
                         .userId = user ? user->UserID() : std::string{},
                         .appVersion = AppVersions::app_version(),
                         .systemInfo = UserPreferences::OperationSystemInfo()});
    Leave();
}

void RatePopup::Close() {
    // Only this way out records the view's own close event; leaving for the store or the letter
    // sends RATE_EVENT or LETTER_EVENT instead.
    if (_currentRateView) SendEvent(_currentRateView->closeEvent);
    Leave();
}

void RatePopup::Leave() {
    if (_owlOnShelter) _owlOnShelter->SetActive(true);
    // Forgotten once restored, so a second Leave() does not switch the owl on again.
    _owlOnShelter = {};
    Hide();
}

void RatePopup::SendEvent(const std::string& eventName, DataTree::MapPtr hashtable) {
    // A view with no closeEvent closes without a record.
    if (eventName.empty()) return;
    if (UserPreferences* user = UserPreferences::Instance()) user->SendEvent(eventName, std::move(hashtable));
}

} // namespace BookStore
