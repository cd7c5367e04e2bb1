/*
 * Keeps the pairs in insertion order in entries_ and, from INDEX_THRESHOLD entries on, a hash
 * table index_ whose slots hold positions in entries_. Lookups go through Locate, which scans the
 * entries while the index is empty and probes the table otherwise. Set, Add and operator[] look
 * the key up before they call Append, which does not check for duplicates itself. Any change of
 * positions must be followed by RebuildIndex, or the slots would point at the wrong pairs.
 */
#include "foundation/data/Map.h"

#include <fmt/format.h>
#include <functional>

namespace DataTree {

std::string Key::Text() const {
    if (const auto* text = String()) return *text;
    return fmt::format("{}", Int());
}

Value Key::ToValue() const {
    if (const auto* text = String()) return Value(*text);
    return Value(Int());
}

size_t Key::Hash() const {
    if (const auto* text = String()) return std::hash<std::string_view>{}(*text);
    // A 64-bit mix so that consecutive integers spread over the table.
    auto x = static_cast<uint64_t>(static_cast<uint32_t>(Int())) + 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<size_t>(x ^ (x >> 31));
}

// For a repeated key the last value wins, but the pair stays where the key first appeared.
Map::Map(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries)
        Set(key, value);
}

void Map::Clear() {
    entries_.clear();
    index_.clear();
}

size_t Map::Locate(const Key& key) const {
    if (index_.empty()) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return entries_.size();
    }
    // The table size is a power of two, so the mask replaces a modulo and wraps the probe from the
    // last slot to the first.
    const size_t mask = index_.size() - 1;
    for (size_t slot = key.Hash() & mask;; slot = (slot + 1) & mask) {
        const uint32_t position = index_[slot];
        // An empty slot ends the probe chain, so the key is absent. The loop relies on the table
        // having a free slot, which Append ensures.
        if (position == EMPTY_SLOT) return entries_.size();
        if (entries_[position].first == key) return position;
    }
}

const Value* Map::Find(const Key& key) const {
    const size_t position = Locate(key);
    return position < entries_.size() ? &entries_[position].second : nullptr;
}

Value* Map::Find(const Key& key) {
    const size_t position = Locate(key);
    return position < entries_.size() ? &entries_[position].second : nullptr;
}

void Map::Set(Key key, Value value) {
    if (auto* present = Find(key)) {
        *present = std::move(value);
        return;
    }
    Append(std::move(key), std::move(value));
}

bool Map::Add(Key key, Value value) {
    if (Contains(key)) return false;
    Append(std::move(key), std::move(value));
    return true;
}

bool Map::Remove(const Key& key) {
    const size_t position = Locate(key);
    if (position == entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing moves each later pair down by one, so the stored positions are stale; emptying a
    // single slot would also cut probe chains that pass through it.
    RebuildIndex();
    return true;
}

Value& Map::operator[](const Key& key) {
    if (auto* present = Find(key)) return *present;
    Append(key, Value());
    return entries_.back().second;
}

void Map::Append(Key key, Value value) {
    entries_.emplace_back(std::move(key), std::move(value));
    // Keep the table at most half full.
    if (entries_.size() < INDEX_THRESHOLD) return;
    // Also true when the map first reaches the threshold, as index_ is still empty then.
    if (entries_.size() * 2 > index_.size())
        RebuildIndex();
    else
        IndexInsert(entries_.size() - 1);
}

void Map::IndexInsert(size_t position) {
    const size_t mask = index_.size() - 1;
    size_t slot = entries_[position].first.Hash() & mask;
    while (index_[slot] != EMPTY_SLOT)
        slot = (slot + 1) & mask;
    index_[slot] = static_cast<uint32_t>(position);
}

void Map::RebuildIndex() {
    index_.clear();
    // A map that has shrunk below the threshold keeps an empty index and goes back to scanning.
    if (entries_.size() < INDEX_THRESHOLD) return;
    size_t capacity = 32;
    // Leaves the table at most a quarter full, so that many appends fit before the next rebuild:
    // for 20 entries, 80 slots are wanted and 32 doubles to 128.
    while (capacity < entries_.size() * 4)
        capacity *= 2;
    index_.assign(capacity, EMPTY_SLOT);
    for (size_t i = 0; i < entries_.size(); ++i)
        IndexInsert(i);
}

} // namespace DataTree
