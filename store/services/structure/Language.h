#pragma once

#include "foundation/data/Map.h"
#include "store/services/structure/Banner.h"
#include "store/services/structure/Book.h"
#include "store/services/structure/Collection.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BookStore::Structure {

// One content language of the catalogue: its books that this platform offers, in file order, and the collections,
// categories, banners and help items. A list is none when the file has none (books also when its list is empty).
class Language : public std::enable_shared_from_this<Language> {
public:
    // Throws InvalidCast when the map is malformed (an element that is no map, a field of another kind).
    static std::shared_ptr<Language> FromMap(const DataTree::Map& map);

    std::optional<std::vector<BookPtr>> books;
    std::optional<std::vector<std::shared_ptr<Collection>>> collections;
    std::optional<std::vector<std::shared_ptr<Category>>> categories;
    std::optional<std::vector<std::shared_ptr<Banner>>> banners;
    std::optional<std::vector<std::shared_ptr<Help>>> helps;
    // The same books by key.
    std::map<std::string, BookPtr> booksCache;

    // Resolve the member keys into this language's books, dropping keys it does not hold.
    void FillCollection(Collection& collection) const;
    void FillCategory(Category& category) const;

private:
    void ReadBooks(const DataTree::Map& map);
    [[nodiscard]] std::optional<std::vector<BookPtr>>
    Resolve(const std::optional<std::vector<std::string>>& keys) const;
};

} // namespace BookStore::Structure
