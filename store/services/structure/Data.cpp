/*
 * Decodes the catalogue file, builds one Language per entry of "locales" and then the profile, and
 * yields either the whole result or nothing. Malformed fields travel up as InvalidCast, gaining
 * the name of each enclosing record on the way, and end in Parse as one warning. Separately,
 * per-book data from the server goes straight into the per-book preferences, where the books look
 * it up.
 */
#include "store/services/structure/Data.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/platform/Platform.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Records.h"

#include <algorithm>

namespace BookStore::Structure {
namespace {

// The comparison is strict and takes the longer side, so orientation does not matter: 1200 gives
// no suffix, 1201 gives "@2x".
constexpr int RETINA_SIDE = 1200;

// The suffix of one run, fixed by the screen when it is first asked for.
struct RetinaSuffixOfRun {
    explicit RetinaSuffixOfRun(Engine::Runtime& runtime) {
        const glm::ivec2 screen = runtime.GetPlatform().ScreenSize();
        suffix = std::max(screen.x, screen.y) > RETINA_SIDE ? "@2x" : "";
    }
    std::string suffix;
};

// The catalogue of the file; throws InvalidCast naming the language, record and field that make it malformed.
std::shared_ptr<Data> Build(const DataTree::Map& file) {
    const auto locales = HashtableExtensions::Get<DataTree::MapPtr>(file, "locales", nullptr);
    if (!locales) throw InvalidCast("\"locales\" is missing or not a map");
    auto data = std::make_shared<Data>();
    for (const auto& [code, value] : *locales) {
        const auto* language = value.If<DataTree::MapPtr>();
        if (!code.IsString()) throw InvalidCast("a key of \"locales\" is not a text");
        const std::string where = "language \"" + *code.String() + "\"";
        if (!language || !*language) throw InvalidCast(where + " is not a map");
        // The nested InRecord calls build one line from the outside in, such as: language "en":
        // "books" element 2 (key "fox"): and then the field's own error.
        data->languages[*code.String()] = InRecord(where, [&] { return Language::FromMap(**language); });
    }
    data->profile = InRecord("\"Profile\"", [&] { return Profile::FromValue(file.Find("Profile")); });
    return data;
}

} // namespace

std::shared_ptr<Data> Data::Parse(std::span<const std::uint8_t> bytes) {
    const DataTree::Decoded decoded = BOR::Decode(bytes);
    const auto* file = decoded.value.If<DataTree::MapPtr>();
    // Ok() is tested beside the type because a failed decode is refused whatever value it left
    // behind.
    if (!decoded.Ok() || !file || !*file) {
        Engine::Log::Warning("Catalogue refused: {}", decoded.Ok() ? "it is not a map" : decoded.Reason());
        return nullptr;
    }
    std::shared_ptr<Data> data;
    try {
        data = Build(**file);
    } catch (const InvalidCast& error) {
        Engine::Log::Warning("Catalogue refused: {}", error.what());
        return nullptr;
    }
    // This must come after Build: Language reads the flag while it is built, and has to find it
    // still false for the first catalogue of an install. A refused catalogue returns earlier and
    // leaves the flag alone.
    if (UserPreferences* user = UserPreferences::Instance()) user->SetFirsTimeBooksLoaded(true);
    return data;
}

// Parse leaves the language code empty, so SetLanguageSuffix has to be called on each new
// catalogue before this can find its language.
std::shared_ptr<Language> Data::CurrentLanguageData() const {
    const auto found = languages.find(_langSuffix);
    return found != languages.end() ? found->second : nullptr;
}

const std::string& Data::RetinaSuffix() {
    return Engine::RuntimeService<RetinaSuffixOfRun>::Get().suffix;
}

std::string Data::PlatformWord() {
    const std::string platform = Engine::Runtime::Current().GetPlatform().Device().platform;
    if (platform == "Android") return "android";
    // These three names share one catalogue word; a platform name not listed here counts as "web".
    if (platform == "iPhone" || platform == "iOS" || platform == "macOS") return "ios";
    return "web";
}

// Writes only the fields an entry contains, so a missing field keeps its stored value. Going to
// the store directly, and not through the setters of Book, keeps the server's data from being
// queued and sent back to it as a change by the user.
void Data::UpdateBooksData(const DataTree::ListPtr& list) {
    UserPreferences* user = UserPreferences::Instance();
    if (!list || list->empty() || !user) return;
    Prefs::Data& store = user->bookPrefs();
    for (const auto& element : *list) {
        const auto* entry = element.If<DataTree::MapPtr>();
        if (!entry || !*entry) continue;
        const DataTree::Map& book = **entry;
        const std::string key = HashtableExtensions::Get<std::string>(book, "key", std::string());
        if (key.empty()) continue;
        if (book.Contains("rate")) store.Set("book-rate-" + key, HashtableExtensions::GetFloat(book, "rate", 0.0f));
        if (book.Contains("user_rate")) {
            // A rating that is no whole number counts as none.
            std::int32_t rate = -1;
            try {
                rate = HashtableExtensions::GetInt(book, "user_rate", -1);
            } catch (const InvalidCast&) {
                rate = -1;
            }
            // Stored as a float like the average rating: 4 becomes 4.0, and no rating becomes
            // -1.0.
            store.Set("book-user-rate-" + key, static_cast<float>(rate));
        }
        if (book.Contains("favorite"))
            store.Set("is-liked-" + key, HashtableExtensions::Get<bool>(book, "favorite", false));
    }
}

} // namespace BookStore::Structure
