/*
 * Holds one language's terms in memory and swaps them whole when the language changes.
 * SetLanguageAndCode checks the code, reloads the terms, stores the choice and only then raises
 * the event, so listeners already read the new texts. SetCurrentLanguageCode goes through it after
 * looking up a name. At construction Recall restores the stored choice instead, without an event
 * or a write.
 */
#include "engine/localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/localization/TranslationFile.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace Engine {
namespace {

constexpr std::size_t MAX_CODE_LENGTH = 32;

std::filesystem::path RememberedPath(const Runtime& runtime) {
    return runtime.GetPlatform().DataFolder() / Localization::REMEMBERED_FILE;
}

} // namespace

Localization& Localization::Current() {
    return RuntimeService<Localization>::Get();
}

Localization::Localization(Runtime& runtime) : runtime_(&runtime) {
    Recall();
}

void Localization::SetLanguageAndCode(std::string_view name, std::string_view code, bool remember, bool force) {
    if (!IsCode(code)) {
        Log::Warning("Localization: \"{}\" is not a language code", code);
        return;
    }
    // Kept even when nothing else changes, so that a later switch by code alone finds this name.
    names_[std::string(code)] = std::string(name);
    // Compared before code_ and language_ are overwritten below. A new name with the same code
    // raises the event but does not reload the terms.
    const bool changed = name != language_ || code != code_;
    if (code != code_ || force) {
        code_ = code;
        LoadTerms();
    }
    language_ = name;
    if (remember) Remember();
    if (changed || force) changed_.Invoke();
}

void Localization::SetCurrentLanguageCode(std::string_view code) {
    const auto known = names_.find(code);
    // A copy rather than a view, because SetLanguageAndCode overwrites this very entry of names_
    // and goes on using the name afterwards.
    const std::string name = known != names_.end() ? known->second : std::string(code);
    SetLanguageAndCode(name, code);
}

// The view points into terms_, so it is valid only until the terms are next loaded; GetTranslation
// returns a copy.
std::optional<std::string_view> Localization::TryGetTranslation(std::string_view term) const {
    const auto found = terms_.find(term);
    if (found == terms_.end()) return std::nullopt;
    return found->second;
}

std::string Localization::GetTranslation(std::string_view term) const {
    return std::string(TryGetTranslation(term).value_or(term));
}

// Scans the pattern once and never rescans inserted values, so a value containing "{1}" appears as
// it is. "{0} days" with "3" gives "3 days", and "{{0}" with "x" gives "{x", because the first
// brace fails the digit test and is copied alone.
std::string Localization::Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string result;
    result.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t close = pattern[i] == '{' ? pattern.find('}', i + 1) : std::string_view::npos;
        const std::string_view digits =
            close == std::string_view::npos ? std::string_view() : pattern.substr(i + 1, close - i - 1);
        // At most two digits keep std::stoi within range, so it cannot throw.
        const bool numbered = !digits.empty() && digits.size() <= 2 &&
                              std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
        // Anything that is not a number gets the index values.size(), which fails the test below
        // and is copied one character at a time.
        const std::size_t index = numbered ? static_cast<std::size_t>(std::stoi(std::string(digits))) : values.size();
        if (index < values.size()) {
            result.append(values.begin()[index]);
            i = close + 1;
        } else {
            result.push_back(pattern[i++]);
        }
    }
    return result;
}

// The code becomes part of a file name, so separators and dots must not pass. The cast is needed
// because std::isalnum is undefined for negative char values.
bool Localization::IsCode(std::string_view code) {
    return !code.empty() && code.size() <= MAX_CODE_LENGTH && std::ranges::all_of(code, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

void Localization::LoadTerms() {
    // Cleared first, so a missing file leaves no terms rather than those of the previous language.
    terms_.clear();
    const std::string relative = std::string(FOLDER) + "/" + code_ + std::string(EXTENSION);
    const auto text = runtime_->Assets().ReadText(relative);
    if (!text) {
        Log::Warning("Localization: no translations for \"{}\" ({} is missing)", code_, relative);
        return;
    }
    TranslationFile file = TranslationFile::Parse(*text);
    for (const auto& problem : file.problems)
        Log::Warning("Localization: {}:{}: {}", relative, problem.line, problem.reason);
    terms_ = std::move(file.terms);
}

void Localization::Remember() const {
    const std::string content = code_ + "\n" + language_ + "\n";
    const std::filesystem::path path = RememberedPath(*runtime_);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream held;
        held << file.rdbuf();
        // The file already holds this choice, so the write is skipped.
        if (held.str() == content) return;
    }
    try {
        AtomicFile::Replace(path, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    } catch (const std::filesystem::filesystem_error& failure) {
        Log::Warning("Localization: cannot remember the language: {}", failure.what());
    }
}

// The remembered language becomes current, quietly: nothing listens yet.
void Localization::Recall() {
    std::ifstream file(RememberedPath(*runtime_));
    std::string code;
    std::string name;
    // Without a usable first line the language and code stay empty and no terms are loaded.
    if (!std::getline(file, code) || !IsCode(code)) return;
    std::getline(file, name);
    code_ = code;
    language_ = name.empty() ? code : name;
    names_[code_] = language_;
    LoadTerms();
}

} // namespace Engine
