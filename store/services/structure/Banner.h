#pragma once

#include "foundation/data/Map.h"

#include <memory>
#include <string>

namespace BookStore::Structure {

// A picture of the store's carousel with the link it opens.
class Banner {
public:
    static std::shared_ptr<Banner> FromMap(const DataTree::Map& map);

    std::string id;
    std::string url;
    int version = 0; // the picture's cache version

    [[nodiscard]] std::string ImagePath() const;
};

// A question of the help page and its answer.
class Help {
public:
    static std::shared_ptr<Help> FromMap(const DataTree::Map& map);

    std::string title;
    std::string description;
};

} // namespace BookStore::Structure
