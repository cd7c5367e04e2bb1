#pragma once

#include "foundation/data/Value.h"
#include "store/services/structure/Language.h"
#include "store/services/structure/Profile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace BookStore::Structure {

// The catalogue: per content language its books, collections, categories, banners and help, and the profile
// section. Read from the catalogue file "data.bor", replaced as a whole by the next one. Main thread only.
class Data {
public:
    // The catalogue in the bytes, or none when they do not decode to a well-formed catalogue: a catalogue with any
    // malformed part is refused whole. A catalogue read marks the install as having had one.
    static std::shared_ptr<Data> Parse(std::span<const std::uint8_t> bytes);

    // The language under the current code, or none.
    [[nodiscard]] std::shared_ptr<Language> CurrentLanguageData() const;
    [[nodiscard]] const std::string& LanguageSuffix() const { return _langSuffix; }
    void SetLanguageSuffix(std::string code) { _langSuffix = std::move(code); }

    // "@2x" when the screen's longer side exceeds 1200 pixels, else empty; fixed at its first use in a run.
    static const std::string& RetinaSuffix();
    // The platform word of the catalogue's "platforms" lists for the device: "android", "ios" or "web".
    static std::string PlatformWord();

    // Writes the server's per-user book data (ratings, the user's own rating, favourites) into the per-book
    // preferences; the records read them from there.
    static void UpdateBooksData(const DataTree::ListPtr& list);

    std::map<std::string, std::shared_ptr<Language>> languages;
    std::shared_ptr<Profile> profile;
    std::string _langSuffix;
};

} // namespace BookStore::Structure
