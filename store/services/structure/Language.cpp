#include "store/services/structure/Language.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/services/UserPreferences.h"

namespace BookStore::Structure {
namespace {

// The maps of the list under the key; none when absent. An element that is no map throws.
std::optional<std::vector<DataTree::MapPtr>> Maps(const DataTree::Map& map, const char* key) {
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(map, key);
    if (!list) return std::nullopt;
    std::vector<DataTree::MapPtr> maps;
    maps.reserve(list->size());
    for (const auto& element : *list) {
        const auto* entry = element.If<DataTree::MapPtr>();
        if (!entry || !*entry) throw InvalidCast(std::string("an element of \"") + key + "\" is not a map");
        maps.push_back(*entry);
    }
    return maps;
}

template <typename T>
std::optional<std::vector<std::shared_ptr<T>>> Records(const DataTree::Map& map, const char* key) {
    const auto maps = Maps(map, key);
    if (!maps) return std::nullopt;
    std::vector<std::shared_ptr<T>> records;
    records.reserve(maps->size());
    for (const auto& entry : *maps)
        records.push_back(T::FromMap(*entry));
    return records;
}

} // namespace

std::shared_ptr<Language> Language::FromMap(const DataTree::Map& map) {
    auto language = std::make_shared<Language>();
    language->ReadBooks(map);
    auto& collections = language->collections = Records<Collection>(map, "collections");
    if (collections)
        for (const auto& collection : *collections)
            language->FillCollection(*collection);
    auto& categories = language->categories = Records<Category>(map, "categories");
    if (categories)
        for (const auto& category : *categories)
            language->FillCategory(*category);
    language->helps = Records<Help>(map, "faq");
    language->banners = Records<Banner>(map, "banners");
    return language;
}

void Language::ReadBooks(const DataTree::Map& map) {
    UserPreferences* user = UserPreferences::Instance();
    const int session = user ? user->Session() : 0;
    // No book counts as new on the very first catalogue of an install, nor during its first two sessions.
    const bool quiet = session <= 2 || (user && !user->FirsTimeBooksLoaded());
    const auto maps = Maps(map, "books");
    if (!maps || maps->empty()) return;
    books.emplace();
    for (const auto& entry : *maps) {
        BookPtr book = Book::FromMap(*entry);
        book->language = weak_from_this();
        if (!book->IsAvailable()) continue;
        if (quiet) book->SetIsNew(false);
        books->push_back(book);
        booksCache[book->key] = book;
    }
}

std::optional<std::vector<BookPtr>> Language::Resolve(const std::optional<std::vector<std::string>>& keys) const {
    if (!keys || keys->empty()) return std::nullopt;
    std::vector<BookPtr> resolved;
    for (const auto& key : *keys) {
        if (auto found = booksCache.find(key); found != booksCache.end()) resolved.push_back(found->second);
    }
    return resolved;
}

void Language::FillCollection(Collection& collection) const {
    collection.books = Resolve(collection.booksID);
}

void Language::FillCategory(Category& category) const {
    category.books = Resolve(category.booksID);
}

} // namespace BookStore::Structure
