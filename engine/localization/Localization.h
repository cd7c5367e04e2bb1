#pragma once

#include "engine/core/Event.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Runtime;

// The interface texts of the app, by term key, in the current language. A language is a code ("ru") with a name
// ("Russian"); its terms come from the file translations/CODE.txt of the packed assets (see TranslationFile). A term
// the language lacks reads as its key. One instance per engine, made on first use and gone with the engine; a
// language that was remembered is the current one when the next engine starts. Main thread only.
class Localization {
public:
    static constexpr std::string_view FOLDER = "translations";
    static constexpr std::string_view EXTENSION = ".txt";
    // In the data folder: the remembered code, then its name, one a line.
    static constexpr std::string_view REMEMBERED_FILE = "language.txt";

    [[nodiscard]] static Localization& Current();

    explicit Localization(Runtime& runtime);
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Makes the language current, reading its terms when the code changed (or when forced); LanguageChanged
    // follows when the name or the code changed, or when forced. A remembered language is kept in the data folder for
    // the next start. A code of anything but ASCII letters, digits, "-" and "_" is refused with a warning; a code
    // without a file gives a language without terms, with a warning.
    void SetLanguageAndCode(std::string_view name, std::string_view code, bool remember = true, bool force = false);
    [[nodiscard]] const std::string& CurrentLanguage() const { return language_; }
    [[nodiscard]] const std::string& CurrentLanguageCode() const { return code_; }
    // Switches by code alone, remembered; the name is the one last given with that code, else the code itself.
    void SetCurrentLanguageCode(std::string_view code);

    // The term's text in the current language, or none.
    [[nodiscard]] std::optional<std::string_view> TryGetTranslation(std::string_view term) const;
    // The term's text in the current language, or the term itself.
    [[nodiscard]] std::string GetTranslation(std::string_view term) const;
    // Raised after the current language changed; texts on screen translate themselves again.
    [[nodiscard]] Event<>& LanguageChanged() { return changed_; }

    // The pattern with each "{N}" replaced by the Nth value (from 0); other braces, and numbers beyond the values,
    // stay as they are written. For translated texts such as "{0} days", which must never be able to fail.
    static std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

private:
    static bool IsCode(std::string_view code);
    void LoadTerms();
    void Remember() const;
    void Recall();

    Runtime* runtime_;
    std::string language_;
    std::string code_;
    std::map<std::string, std::string, std::less<>> terms_;
    std::map<std::string, std::string, std::less<>> names_; // code -> the name last given with it
    Event<> changed_;
};

} // namespace Engine
