#pragma once

#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>

namespace Testing {

// A store catalogue whose one locale lists these book records.
inline DataTree::MapPtr CatalogueOf(DataTree::ListPtr books, const std::string& locale = "ru") {
    auto language = std::make_shared<DataTree::Map>();
    language->Set("books", std::move(books));
    auto locales = std::make_shared<DataTree::Map>();
    locales->Set(locale, language);
    auto catalogue = std::make_shared<DataTree::Map>();
    catalogue->Set("locales", locales);
    return catalogue;
}

// Writes the catalogue as a store folder serves it: data.bor, and data.time with its time stamp.
inline void WriteCatalogue(const TempFolder& folder, const DataTree::MapPtr& catalogue, const std::string& stamp) {
    const auto bytes = BOR::Encode(DataTree::Value(catalogue));
    folder.Write("data.bor", std::string(bytes.begin(), bytes.end()));
    folder.Write("data.time", stamp);
}

} // namespace Testing
