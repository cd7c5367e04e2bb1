/*
 * Colours the language entries by comparing each code with the user's current language, once at
 * start and again whenever the preferences report a change.
 */
#include "store/app/popups/LanguagePopup.h"

#include "engine/ui/Image.h"
#include "store/services/UserPreferences.h"

namespace BookStore {

void LanguagePopup::Language::Check(const std::string& current) const {
    // The match is exact and case-sensitive, so "en" does not mark an entry coded "EN".
    if (img) img->SetColor(code == current ? CURRENT : OTHER);
}

void LanguagePopup::Start() {
    if (UserPreferences* user = UserPreferences::Instance())
        languageConnection_ =
            Engine::Connection(user->onLanguageChange, Engine::Bind(this, &LanguagePopup::LanguageChange));
    // The event reports only later changes, so the first marks are set here.
    LanguageChange();
}

void LanguagePopup::OnDestroy() {
    languageConnection_.Disconnect();
    BasePopupZel::OnDestroy();
}

void LanguagePopup::LanguageChange() {
    const UserPreferences* user = UserPreferences::Instance();
    const std::string current = user ? user->Language() : std::string{};
    for (const Language& entry : languages)
        entry.Check(current);
}

void LanguagePopup::SelectLanguage(const std::string& /*code*/) {
}

} // namespace BookStore
