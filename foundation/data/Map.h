#pragma once

#include "foundation/data/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace DataTree {

// A map key: a string or a 32-bit integer. Keys compare by kind and value, so the int 1 and the string "1" are two
// different keys.
class Key {
public:
    Key(int32_t number) : key_(number) {}
    Key(std::string text) : key_(std::move(text)) {}
    Key(std::string_view text) : key_(std::string(text)) {}
    Key(const char* text) : key_(std::string(text)) {}

    [[nodiscard]] bool IsString() const { return key_.index() == 1; }
    [[nodiscard]] bool IsInt() const { return key_.index() == 0; }
    [[nodiscard]] const std::string* String() const { return std::get_if<std::string>(&key_); }
    [[nodiscard]] int32_t Int() const { return IsInt() ? std::get<int32_t>(key_) : 0; }
    // The key's text form: the string itself, or the integer in decimal.
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] Value ToValue() const;
    [[nodiscard]] size_t Hash() const;

    bool operator==(const Key&) const = default;

private:
    std::variant<int32_t, std::string> key_;
};

// A map that keeps its pairs in insertion order. Small maps are searched in place; from INDEX_THRESHOLD pairs on a
// hash index over the pair positions is kept as well.
class Map {
public:
    using Entry = std::pair<Key, Value>;

    Map() = default;
    Map(std::initializer_list<Entry> entries);

    [[nodiscard]] size_t Size() const { return entries_.size(); }
    [[nodiscard]] bool Empty() const { return entries_.empty(); }
    void Reserve(size_t count) { entries_.reserve(count); }
    void Clear();

    // The value held under the key, or null when there is none. A held null counts as present here.
    [[nodiscard]] const Value* Find(const Key& key) const;
    [[nodiscard]] Value* Find(const Key& key);
    [[nodiscard]] bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // Replaces the value of a present key in its place, else appends the pair.
    void Set(Key key, Value value);
    // Appends the pair; refuses (returns false, changes nothing) when the key is present.
    bool Add(Key key, Value value);
    bool Remove(const Key& key);
    // The value under the key, appending a null pair first when the key is absent.
    Value& operator[](const Key& key);

    [[nodiscard]] auto begin() const { return entries_.begin(); }
    [[nodiscard]] auto end() const { return entries_.end(); }
    [[nodiscard]] auto begin() { return entries_.begin(); }
    [[nodiscard]] auto end() { return entries_.end(); }

private:
    static constexpr size_t INDEX_THRESHOLD = 12;
    static constexpr uint32_t EMPTY_SLOT = UINT32_MAX;

    [[nodiscard]] size_t Locate(const Key& key) const; // position in entries_, or Size()
    void Append(Key key, Value value);
    void IndexInsert(size_t position);
    void RebuildIndex();

    std::vector<Entry> entries_;
    std::vector<uint32_t> index_; // open addressing over entry positions; empty below INDEX_THRESHOLD pairs
};

} // namespace DataTree
