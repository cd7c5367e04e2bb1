/*
 * Gives the store static calls that fill in and open the shared windows. Each goes through the
 * instance that Awake publishes and does nothing if that instance or the window it needs is
 * absent. The connection calls all use the one connetionError alert and pass an empty cancel
 * label, so it shows a single button; they differ in which texts are translated here and which
 * arrive ready.
 */
#include "store/app/orv/WindowsController.h"

#include "engine/localization/Localization.h"
#include "engine/text/TextCase.h"
#include "foundation/helpers/TextExtensions.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace BookStore::Orv {
namespace {

std::string Translate(std::string_view term) {
    return Engine::Localization::Current().GetTranslation(term);
}

std::string UnderscoresAsSpaces(std::string text) {
    std::ranges::replace(text, '_', ' ');
    return text;
}

} // namespace

void WindowsController::Awake() {
    instance = Engine::Handle<WindowsController>(this);
}

void WindowsController::OnDestroy() {
    // Clears the pointer only if it is still this controller's, so that one which woke later stays
    // published.
    if (instance == this) instance = {};
}

std::string WindowsController::TranslateError(const std::string& text) const {
    if (text.empty()) return text;
    // With a row whose findText is "User_Not_Found", the text " USER not_found: 7" becomes "user
    // not found: 7" and matches the row's spaced form. Rows are tried in order, so a longer, more
    // specific beginning must stand before a shorter one that it starts with.
    const std::string normalised = UnderscoresAsSpaces(std::string(TextExtensions::Trim(Engine::ToLower(text))));
    for (const ErrorTerm& row : errorTerms) {
        const std::string plain(TextExtensions::Trim(Engine::ToLower(row.findText)));
        const std::string spaced(TextExtensions::Trim(Engine::ToLower(UnderscoresAsSpaces(row.findText))));
        // A blank row is passed over, since every text starts with an empty string.
        if (plain.empty() && spaced.empty()) continue;
        if (normalised.starts_with(plain) || normalised.starts_with(spaced)) return Translate("error_" + row.term);
    }
    return text;
}

void WindowsController::ShowParenGate(ParentGate::Result result) {
    if (instance && instance->parentGate) instance->parentGate->Show(std::move(result));
}

void WindowsController::ShowConnectionError(WindowAlert::Action actionOK, WindowAlert::Action actionCancel) {
    if (!instance || !instance->connetionError) return;
    // Chosen before actionOK is moved from in the call below.
    const char* okTerm = actionOK ? "error_no_internet_connection_popup_btn" : "alert_btn_okay";
    instance->connetionError->Show(Translate(okTerm), {}, Translate("error_no_internet_connection_popup_title"),
                                   Translate("error_no_internet_connection_popup_text"), std::move(actionOK),
                                   std::move(actionCancel), nullptr);
}

void WindowsController::ShowConnectionNeeded(const std::string& messageTerm) {
    if (!instance || !instance->connetionError) return;
    instance->connetionError->Show(Translate("alert_btn_okay"), {},
                                   Translate("error_no_internet_connection_popup_title"), Translate(messageTerm),
                                   nullptr, nullptr, nullptr);
}

// Button and message are shown as given; only the title is translated here.
void WindowsController::ShowConnectionError2(const std::string& doneText, const std::string& messageText,
                                             WindowAlert::Action actionDone) {
    if (!instance || !instance->connetionError) return;
    instance->connetionError->Show(doneText, {}, Translate("error_error_text"), messageText, std::move(actionDone),
                                   nullptr, nullptr);
}

// Here okTerm is a term to translate, and findError goes through TranslateError, so an error that
// no row knows is shown in its own words.
void WindowsController::ShowConnectionErrorWithFindText(WindowAlert::Action actionOK, WindowAlert::Action actionCancel,
                                                        const std::string& findError, const std::string& okTerm) {
    if (!instance || !instance->connetionError) return;
    instance->connetionError->Show(Translate(okTerm), {}, Translate("error_error_text"),
                                   instance->TranslateError(findError), std::move(actionOK), std::move(actionCancel),
                                   nullptr);
}

} // namespace BookStore::Orv
