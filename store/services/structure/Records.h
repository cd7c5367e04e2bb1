#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BookStore::Structure {

// Names one record of the catalogue in a refusal: the list it is in, its place there and, when it has one, its key,
// so that the line says which record of thousands made the file fail.
inline std::string RecordName(const char* list, std::size_t index, const DataTree::Map* record) {
    std::string name = std::string("\"") + list + "\" element " + std::to_string(index);
    if (record) {
        for (const char* key : {"key", "id"}) {
            const DataTree::Value* value = record->Find(key);
            if (const auto* text = value ? value->If<std::string>() : nullptr) {
                name += " (" + std::string(key) + " \"" + *text + "\")";
                break;
            }
        }
    }
    return name;
}

// Runs `read`; a malformed field that it meets is rethrown with `where` in front, so that the refusal names the
// record as well as the field.
template <typename Read>
auto InRecord(const std::string& where, Read&& read) {
    try {
        return std::forward<Read>(read)();
    } catch (const InvalidCast& error) {
        throw InvalidCast(where + ": " + error.what());
    }
}

// The maps of the list under the key; none when the key is absent. An element that is no map, or a list of
// another kind, throws InvalidCast naming it.
inline std::optional<std::vector<DataTree::MapPtr>> RecordMaps(const DataTree::Map& map, const char* key) {
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(map, key);
    if (!list) return std::nullopt;
    std::vector<DataTree::MapPtr> maps;
    maps.reserve(list->size());
    for (const auto& element : *list) {
        const auto* entry = element.If<DataTree::MapPtr>();
        if (!entry || !*entry) throw InvalidCast(RecordName(key, maps.size(), nullptr) + " is not a map");
        maps.push_back(*entry);
    }
    return maps;
}

// Each element of the list under the key made by T::FromMap, in order; none when the key is absent. Throws as
// RecordMaps does, and with the record named when T::FromMap finds a malformed field.
template <typename T>
std::optional<std::vector<std::shared_ptr<T>>> ReadRecords(const DataTree::Map& map, const char* key) {
    const auto maps = RecordMaps(map, key);
    if (!maps) return std::nullopt;
    std::vector<std::shared_ptr<T>> records;
    records.reserve(maps->size());
    for (const auto& entry : *maps)
        records.push_back(InRecord(RecordName(key, records.size(), entry.get()), [&] { return T::FromMap(*entry); }));
    return records;
}

} // namespace BookStore::Structure
