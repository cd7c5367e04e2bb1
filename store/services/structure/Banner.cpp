/*
 * Builds Banner and Help records from maps and derives a banner's picture path from its id. Text
 * that is absent from the map becomes an empty string.
 */
#include "store/services/structure/Banner.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

namespace BookStore::Structure {
namespace {

std::string Text(const DataTree::Map& map, const char* key) {
    return HashtableExtensions::Get<std::string>(map, key).value_or(std::string());
}

} // namespace

std::shared_ptr<Banner> Banner::FromMap(const DataTree::Map& map) {
    auto banner = std::make_shared<Banner>();
    banner->id = Text(map, "id");
    banner->url = Text(map, "url");
    banner->version = HashtableExtensions::Get<std::int32_t>(map, "version");
    return banner;
}

std::string Banner::ImagePath() const {
    // An id of "7" gives "/banners/ru/7", then the suffix from Data, then ".jpg".
    return "/banners/" + std::string(UserPreferences::LANGUAGE) + "/" + id + Data::RetinaSuffix() + ".jpg";
}

std::shared_ptr<Help> Help::FromMap(const DataTree::Map& map) {
    auto help = std::make_shared<Help>();
    // The map's words differ from the fields: "question" fills title and "answer" fills
    // description.
    help->title = Text(map, "question");
    help->description = Text(map, "answer");
    return help;
}

} // namespace BookStore::Structure
