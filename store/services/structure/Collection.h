#pragma once

#include "foundation/data/Map.h"
#include "store/services/structure/Book.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BookStore::Structure {

// A named group of books shown together, with its own cover.
class Collection {
public:
    // Throws InvalidCast when a text or whole-number field holds another kind.
    static std::shared_ptr<Collection> FromMap(const DataTree::Map& map);

    std::string key;
    std::string title;
    std::string description;
    bool visible = false;
    int coverVersion = 0;
    Book::Type type = Book::Type::Undefined;
    // The member keys in order; a slot that held no text is empty. None when the file lists none.
    std::optional<std::vector<std::string>> booksID;
    // The members that this platform offers, in the order of booksID; none when booksID is none or empty.
    std::optional<std::vector<BookPtr>> books;

    [[nodiscard]] std::string CoverPath() const;
};

// A shelf filter: books of one theme.
class Category {
public:
    static std::shared_ptr<Category> FromMap(const DataTree::Map& map);

    std::string title;
    Book::Type type = Book::Type::Undefined;
    std::optional<std::vector<std::string>> booksID;
    std::optional<std::vector<BookPtr>> books;
};

// The member keys of a collection or category map: none when absent, an empty slot for an element that is no text.
std::optional<std::vector<std::string>> BookKeys(const DataTree::Map& map);

} // namespace BookStore::Structure
