/*
 * Builds one content language from its map. Books come first and fill both the ordered list and
 * the key lookup; collections and categories are then read and their member keys resolved through
 * that lookup. Help items and banners stand alone, so their place in the order is free.
 */
#include "store/services/structure/Language.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Records.h"

namespace BookStore::Structure {

std::shared_ptr<Language> Language::FromMap(const DataTree::Map& map) {
    auto language = std::make_shared<Language>();
    language->ReadBooks(map);
    auto& collections = language->collections = ReadRecords<Collection>(map, "collections");
    if (collections)
        for (const auto& collection : *collections)
            language->FillCollection(*collection);
    auto& categories = language->categories = ReadRecords<Category>(map, "categories");
    if (categories)
        for (const auto& category : *categories)
            language->FillCategory(*category);
    language->helps = ReadRecords<Help>(map, "faq");
    language->banners = ReadRecords<Banner>(map, "banners");
    return language;
}

void Language::ReadBooks(const DataTree::Map& map) {
    UserPreferences* user = UserPreferences::Instance();
    // Without user preferences the session counts as 0, which makes the load quiet as well.
    const int session = user ? user->Session() : 0;
    // No book counts as new on the very first catalogue of an install, nor during its first two sessions.
    const bool quiet = session <= 2 || (user && !user->FirsTimeBooksLoaded());
    const auto maps = RecordMaps(map, "books");
    if (!maps || maps->empty()) return;
    books.emplace();
    for (std::size_t i = 0; i < maps->size(); ++i) {
        const DataTree::Map& entry = *(*maps)[i];
        BookPtr book = InRecord(RecordName("books", i, &entry), [&] { return Book::FromMap(entry); });
        // The language owns its books, so the link back is weak; a shared one would form a cycle
        // and neither would be freed. It needs the language to be held by a shared_ptr already, as
        // FromMap sees to.
        book->language = weak_from_this();
        // The check follows the parse, so a malformed book refuses the catalogue even when it is
        // meant for another platform.
        if (!book->IsAvailable()) continue;
        if (quiet) book->SetIsNew(false);
        books->push_back(book);
        // If two books share a key, both stay in the list but the lookup keeps the later one.
        booksCache[book->key] = book;
    }
}

// Keys that match no book give an empty list, not none: of "a", "x", "b" with "x" unknown, the
// books "a" and "b" remain in that order. A repeated key yields its book twice.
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
