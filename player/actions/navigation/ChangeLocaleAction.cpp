/*
 * The request lives in the static `Locale`, shared by all instances, so initializing or resetting
 * one of them withdraws a request made by another.
 */
#include "player/actions/navigation/ChangeLocaleAction.h"

#include "player/model/BookData.h"

namespace BookPlayer::Actions {

void ChangeLocaleAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    Locale.reset();
    locale = BookData::String(data, "locale");
}

void ChangeLocaleAction::Start() {
    BaseAction::Start();
    Locale = locale;
    Complete();
}

void ChangeLocaleAction::ResetAction() {
    BaseAction::ResetAction();
    Locale.reset();
}

} // namespace BookPlayer::Actions
