/*
 * Turns catalogue maps into Book objects and keeps what the user did with each book in the
 * bookPrefs store of UserPreferences, under a prefix plus the book's key. That state is not held
 * in the object, so two objects with the same key share it. Rating and liking also stamp a time,
 * queue a usage event and go on to AccountManager. Without a UserPreferences instance, reads give
 * their fallbacks and writes are dropped.
 */
#include "store/services/structure/Book.h"

#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

#include <algorithm>
#include <fmt/format.h>

namespace BookStore::Structure {
namespace {

using DataTree::ListPtr;
using DataTree::Value;

constexpr float MAX_READ_PROGRESS = 1.0f;

// The screenshots a book record keeps paths for. The detail popup makes one picture cell per screenshot, so a count
// from the catalogue sizes both path arrays and the popup's cells: far more than any store page shows, and small
// enough that a record of a thousand books costs little.
constexpr int MAX_SCREENS = 50;

int ScreensCount(const DataTree::Map& map, const std::string& key) {
    const std::int32_t count = HashtableExtensions::Get<std::int32_t>(map, "screens_count");
    if (count >= 0 && count <= MAX_SCREENS) return count;
    // 60 becomes 50 and -3 becomes 0. A negative count let through would turn into a huge size in
    // the casts FromMap makes for reserve.
    const int kept = std::clamp(count, 0, MAX_SCREENS);
    Engine::Log::Warning("Catalogue: the book \"{}\" has \"screens_count\" {}; {} are kept", key, count, kept);
    return kept;
}

struct TypeName {
    const char* text;
    Book::Type type;
};
constexpr TypeName TYPE_NAMES[] = {
    {"3d_book", Book::Type::Book3D},
    {"2d_book", Book::Type::Book2D},
    {"interactive_cartoon", Book::Type::InteractiveСartoon},
    {"all", Book::Type::AllBooks},
    {"audiobook", Book::Type::AudioBook},
};

std::string Text(const DataTree::Map& map, const char* key) {
    return HashtableExtensions::Get<std::string>(map, key).value_or(std::string());
}

// T has to be the type the matching Write stored, because a value held as another type is not
// converted and the fallback comes back instead.
template <typename T>
T Read(const char* prefix, const std::string& key, T fallback) {
    const Prefs::Data* store = Book::BookPrefs();
    return store ? store->Get<T>(prefix + key, fallback) : fallback;
}

void Write(const char* prefix, const std::string& key, DataTree::Value value) {
    if (Prefs::Data* store = Book::BookPrefs()) store->Set(prefix + key, std::move(value));
}

} // namespace

Book::Type Book::TypeFrom(const Value& value, bool allowAll) {
    const auto* text = value.If<std::string>();
    if (!text) return Type::Undefined;
    for (const auto& name : TYPE_NAMES) {
        if (*text != name.text) continue;
        // "all" is a filter word and not the type of a single book. FromMap passes false, so a
        // record that carries it ends up Undefined.
        if (name.type == Type::AllBooks && !allowAll) return Type::Undefined;
        return name.type;
    }
    return Type::Undefined;
}

std::shared_ptr<Book> Book::FromMap(const DataTree::Map& map) {
    auto book = std::make_shared<Book>();
    book->key = Text(map, "key");
    book->title = Text(map, "title");
    book->description = Text(map, "description");
    book->author = Text(map, "author");
    book->keywords = Text(map, "keywords");
    book->screensCount = ScreensCount(map, book->key);
    book->imagesVersion = HashtableExtensions::Get<std::int32_t>(map, "images_version");
    book->version = HashtableExtensions::Get<std::int32_t>(map, "version");
    book->is_webp = HashtableExtensions::Get<bool>(map, "is_webp", false);
    if (const auto platforms = HashtableExtensions::Get<ListPtr>(map, "platforms")) {
        // Entries that are not strings are skipped. With no list at all _platforms stays empty and
        // IsAvailable is false.
        for (const Value& platform : *platforms)
            if (const auto* word = platform.If<std::string>()) book->_platforms.push_back(*word);
    }
    const Value* type = map.Find("type");
    book->type = type ? TypeFrom(*type, false) : Type::Undefined;
    const std::string lang = UserPreferences::LANGUAGE;
    const std::string& retina = Data::RetinaSuffix();
    book->screens.reserve(static_cast<std::size_t>(book->screensCount));
    book->screensLite.reserve(static_cast<std::size_t>(book->screensCount));
    // Numbering starts at 0: three screens of the book "fox" run from "/screens/ru/fox-0" to
    // "/screens/ru/fox-2", each followed by the suffix and ".jpg".
    for (int i = 0; i < book->screensCount; ++i) {
        book->screens.push_back(fmt::format("/screens/{}/{}-{}{}.jpg", lang, book->key, i, retina));
        book->screensLite.push_back(fmt::format("/screens/{}/thumb-{}-{}{}.jpg", lang, book->key, i, retina));
    }
    return book;
}

// The store belongs to UserPreferences, so callers use the pointer at once and do not keep it.
// Null means there is no instance.
Prefs::Data* Book::BookPrefs() {
    UserPreferences* user = UserPreferences::Instance();
    return user ? &user->bookPrefs() : nullptr;
}

bool Book::IsAvailable() const {
    return std::ranges::find(_platforms, Data::PlatformWord()) != _platforms.end();
}

bool Book::IsNew() const {
    return Read<bool>("book-is-new-", key, true);
}

void Book::SetIsNew(bool value) {
    // Compared with the getter, whose fallback is true, so setting true on an untouched book adds
    // no entry to the store.
    if (value != IsNew()) Write("book-is-new-", key, value);
}

bool Book::IsClicked() const {
    return Read<bool>("is_clicked_", key, false);
}

void Book::SetIsClicked(bool value) {
    if (value != IsClicked()) Write("is_clicked_", key, value);
}

bool Book::IsLowQuality() const {
    return Read<bool>("is-lowres-", key, false);
}

void Book::SetIsLowQuality(bool value) {
    if (value != IsLowQuality()) Write("is-lowres-", key, value);
}

float Book::DownloadProgress() const {
    // The cap applies on reading only: a stored 1.2 reads as 1, while listeners of
    // OnBookDownloadProgress get the value as it was set.
    return std::min(MAX_READ_PROGRESS, Read<float>("book-download-progress-", key, 0.0f));
}

void Book::SetDownloadProgress(float value) {
    Write("book-download-progress-", key, value);
    OnBookDownloadProgress.Invoke(value);
}

float Book::Rate() const {
    return Read<float>("book-rate-", key, 0.0f);
}

float Book::UserRate() const {
    // -1 means not rated yet, which keeps a first rating of 0 different from it, so SetUserRate
    // stores it.
    return Read<float>("book-user-rate-", key, -1.0f);
}

void Book::SetUserRate(float value) {
    // Setting the same rating again stops here, so it neither moves the time nor queues another
    // event.
    if (UserRate() == value) return;
    Write("book-user-rate-", key, value);
    Write("book-user-rate-time-", key, UserPreferences::UnixTimeNow());
    if (UserPreferences* user = UserPreferences::Instance()) {
        auto params = std::make_shared<DataTree::Map>();
        params->Set("rate", value);
        user->SetEvent("book/rate", key, {}, params);
        user->RateBook(key, value);
    }
}

bool Book::IsReadBook() const {
    return Read<bool>("is-read-", key, false);
}

// A book can only become read, never unread, through this call, and each call moves the read time
// to now.
void Book::SetIsReadBook(bool /*value*/) {
    Write("is-read-", key, true);
    Write("read-time-", key, UserPreferences::UnixTimeNow());
}

int Book::ReadTime() const {
    return Read<std::int32_t>("read-time-", key, 0);
}

bool Book::IsLiked() const {
    return Read<bool>("is-liked-", key, false);
}

void Book::SetIsLiked(bool value) {
    if (IsLiked() == value) return;
    Write("is-liked-", key, value);
    // Stamped when a like is removed as well, so it is the time of the last change.
    Write("liked-time-", key, UserPreferences::UnixTimeNow());
    if (AccountManager* account = AccountManager::Instance()) account->SetFavorite(key, value, nullptr);
    // Raised after the write, so a listener that asks IsLiked() sees the new value.
    onLikeChange.Invoke();
    if (UserPreferences* user = UserPreferences::Instance()) {
        auto params = std::make_shared<DataTree::Map>();
        params->Set("favorite", value);
        user->SetEvent("book/favorite", key, {}, params);
    }
}

int Book::LikedTime() const {
    return Read<std::int32_t>("liked-time-", key, 0);
}

int Book::DownloadedVersion() const {
    return Read<std::int32_t>("book-version-", key, -1);
}

void Book::SetDownloadedVersion(int value) {
    Write("book-version-", key, value);
    Write("book-download-time-", key, UserPreferences::UnixTimeNow());
    // Written to disk at once, unlike the other setters here, which leave that to the next save.
    if (UserPreferences* user = UserPreferences::Instance()) user->bookPrefs().TrySave();
}

int Book::DownloadedTime() const {
    return Read<std::int32_t>("book-download-time-", key, 0);
}

bool Book::IsUpdated() const {
    const Prefs::Data* store = BookPrefs();
    // The key check is needed because DownloadedVersion() falls back to -1, which would make a
    // book that was never downloaded look outdated. With 3 downloaded and 4 in the catalogue the
    // result is true.
    return store && store->HasKey("book-version-" + key) && DownloadedVersion() != version;
}

int Book::ReadsCount() const {
    return Read<std::int32_t>("book-reads-count-", key, 0);
}

void Book::SetReadsCount(int value) {
    Write("book-reads-count-", key, value);
}

// Records the page as well as counting: calls with pages 1, 2 and 1 return 1, 2 and 2.
int Book::GetReadPagesCount(int page) {
    Prefs::Data* store = BookPrefs();
    if (!store) return 0;
    const std::string name = "book-savedPages-" + key;
    auto pages = store->Get<ListPtr>(name, nullptr);
    // Works on a copy, because the stored list is shared through its pointer and adding to it
    // directly would change the store without going through Set.
    auto seen = pages ? std::make_shared<DataTree::List>(*pages) : std::make_shared<DataTree::List>();
    const bool known = std::ranges::any_of(*seen, [&](const Value& held) {
        const auto* number = held.If<std::int32_t>();
        return number && *number == page;
    });
    if (!known) {
        seen->emplace_back(static_cast<std::int32_t>(page));
        store->Set(name, Value(seen));
    }
    return static_cast<int>(seen->size());
}

std::string Book::CoverPath() const {
    return "/covers/" + std::string(UserPreferences::LANGUAGE) + "/" + key + Data::RetinaSuffix() + ".jpg";
}

} // namespace BookStore::Structure
