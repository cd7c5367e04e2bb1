/*
 * Turns collection and category maps of the catalogue into records. Each FromMap copies the plain
 * fields and the member keys but leaves `books` unset; Language fills it afterwards from its own
 * books, so those must be read first.
 */
#include "store/services/structure/Collection.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

namespace BookStore::Structure {
namespace {

std::string Text(const DataTree::Map& map, const char* key) {
    return HashtableExtensions::Get<std::string>(map, key).value_or(std::string());
}

// An absent "book_type" gives Undefined, while "all" is accepted here and gives AllBooks.
Book::Type KindFilter(const DataTree::Map& map) {
    const DataTree::Value* type = map.Find("book_type");
    return type ? Book::TypeFrom(*type, true) : Book::Type::Undefined;
}

} // namespace

std::optional<std::vector<std::string>> BookKeys(const DataTree::Map& map) {
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(map, "books");
    if (!list) return std::nullopt;
    std::vector<std::string> keys;
    keys.reserve(list->size());
    for (const auto& element : *list) {
        // A slot that holds no text keeps its place as an empty key: "a", 5, "b" becomes "a", "",
        // "b".
        const auto* key = element.If<std::string>();
        keys.push_back(key ? *key : std::string());
    }
    return keys;
}

std::shared_ptr<Collection> Collection::FromMap(const DataTree::Map& map) {
    auto collection = std::make_shared<Collection>();
    collection->key = Text(map, "key");
    collection->title = Text(map, "title");
    collection->description = Text(map, "description");
    collection->visible = HashtableExtensions::Get<bool>(map, "visible", false);
    collection->coverVersion = HashtableExtensions::Get<std::int32_t>(map, "images_version");
    collection->type = KindFilter(map);
    collection->booksID = BookKeys(map);
    return collection;
}

std::string Collection::CoverPath() const {
    return "/covers/" + std::string(UserPreferences::LANGUAGE) + "/collection-" + key + Data::RetinaSuffix() + ".jpg";
}

std::shared_ptr<Category> Category::FromMap(const DataTree::Map& map) {
    auto category = std::make_shared<Category>();
    category->title = Text(map, "title");
    category->type = KindFilter(map);
    category->booksID = BookKeys(map);
    return category;
}

} // namespace BookStore::Structure
