#pragma once

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Named preference stores: each is one data-tree map in the file "prefs-ID.txt" of the persistent data folder (or of
// the temporary cache folder), holding one BinMsg message. A store is read when it is opened and written only when
// its owner saves it while it is dirty; nothing saves by itself. Main thread only, with a running engine.
//
// An id is a single file name: one holding a path separator or a NUL byte would lead elsewhere, so it opens empty
// and cannot be saved. Files are replaced atomically and readable by their owner alone, since they hold user keys.
class Prefs {
public:
    // A value of Get<T> or Load<T> that may be missing: maps, lists and arrays are null pointers, the rest optional.
    template <typename T>
    struct IsShared : std::false_type {};
    template <typename T>
    struct IsShared<std::shared_ptr<T>> : std::true_type {};
    template <typename T>
    using Nullable = std::conditional_t<IsShared<T>::value, T, std::optional<T>>;

    class Data;

    Prefs() = delete;

    // The store with the id "defaults", opened on first use and kept until the engine goes.
    static Data& defaultPrefs();

    // A new store object for the id, read from its file now. Stores are not shared: the owner keeps what it got.
    static Data Load(std::string_view id, bool temporary = false);

    static void Set(const DataTree::Key& key, DataTree::Value value);
    // The value under the key in the default store, or null.
    static DataTree::Value Get(const DataTree::Key& key);
    template <typename T>
    static HashtableExtensions::Result<T> Get(const DataTree::Key& key);
    template <typename T>
    static T Get(const DataTree::Key& key, T defaultValue);
    static bool HasKey(const DataTree::Key& key);
    static void DeleteKey(const DataTree::Key& key);
    static void DeleteAll();
    // Saves the default store, marking it dirty first when forced. Throws as Data::Save does.
    static void Save(bool force);

    // Writes `value` as the file of store `id`, bypassing any open store. Nothing for an empty id; throws
    // std::filesystem::filesystem_error when the file cannot be written or the id is not a file name.
    static void Save(std::string_view id, const DataTree::Value& value, bool temporary = false);
    // The decoded file of store `id` when it is of kind T; null when there is no file, or it does not decode;
    // InvalidCast when it holds another kind.
    template <typename T>
    static Nullable<T> Load(std::string_view id, bool temporary = false);

    // The file's bytes, or none for an empty or unusable id or a missing file.
    static std::optional<std::vector<std::uint8_t>> Read(std::string_view id, bool temporary = false);
    // Replaces the file with the bytes. Nothing for an empty id; throws as Save(id, ...) does.
    static void Write(std::string_view id, const std::vector<std::uint8_t>& bytes, bool temporary = false);
    // Deletes the file when it exists. Nothing for an empty or unusable id.
    static void Remove(std::string_view id, bool temporary = false);
    // The folder followed by "prefs-ID.txt"; empty for an empty id or one that is not a single file name.
    static std::filesystem::path GetPath(std::string_view id, bool temporary = false);

private:
    static DataTree::Value Decode(std::string_view id, const std::vector<std::uint8_t>& bytes);
};

// One store. Changes are made in memory and marked in `dirty`, which owners may also set to force the next save.
class Prefs::Data {
public:
    // Writing through the indexer: `store["key"] = value` sets the value and marks the store dirty.
    class Slot {
    public:
        Slot(Data& store, DataTree::Key key) : store_(store), key_(std::move(key)) {}
        Slot& operator=(DataTree::Value value) {
            store_.Set(key_, std::move(value));
            return *this;
        }
        // The value held, or null.
        operator DataTree::Value() const { return std::as_const(store_)[key_]; }

    private:
        Data& store_;
        DataTree::Key key_;
    };

    // The room a new map starts with, and the size estimate of a store that had no file.
    static constexpr std::size_t NEW_MAP_ROOM = 16;
    static constexpr int NO_FILE_SIZE = 256;
    static constexpr int ENCODE_SLACK = 32;

    // Reads the store's file: none, one that does not decode, or one that holds no map gives an empty store (the
    // last two with a warning). Clean either way.
    Data(std::string_view id, bool temporary);
    Data(Data&&) = default;
    Data& operator=(Data&&) = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() = default;

    // Replaces the map and marks the store dirty; nothing when both the map and `data` are empty.
    void SetData(DataTree::MapPtr data);
    // The map itself; changes made through it are not marked.
    [[nodiscard]] const DataTree::MapPtr& GetData() const { return data; }
    void DeleteAll();
    // Marks a non-empty store dirty even when the key is absent; an empty store stays clean.
    void DeleteKey(const DataTree::Key& key);
    [[nodiscard]] bool HasKey(const DataTree::Key& key) const { return data->Contains(key); }
    // Marks the store dirty even when the value is unchanged.
    void Set(const DataTree::Key& key, DataTree::Value value);

    [[nodiscard]] DataTree::Value operator[](const DataTree::Key& key) const;
    Slot operator[](DataTree::Key key) { return {*this, std::move(key)}; }

    // As HashtableExtensions::Get<T> on the map: without a default a missing key gives the zero of T and another
    // kind throws InvalidCast; with one, a missing key or another kind gives the default.
    template <typename T>
    [[nodiscard]] HashtableExtensions::Result<T> Get(const DataTree::Key& key) const {
        return HashtableExtensions::Get<T>(*data, key);
    }
    template <typename T>
    [[nodiscard]] T Get(const DataTree::Key& key, T defaultValue) const {
        return HashtableExtensions::Get<T>(*data, key, std::move(defaultValue));
    }

    // Writes the map when dirty and marks it clean; nothing when clean. A failure (a full disk, an id that is not a
    // file name) throws std::filesystem::filesystem_error, leaves the old file whole and the store dirty.
    void Save();
    // Save for owners that can only try again at the next save: a failure is logged as an error instead of thrown,
    // and gives false.
    bool TrySave();

    [[nodiscard]] auto begin() const { return std::as_const(*data).begin(); }
    [[nodiscard]] auto end() const { return std::as_const(*data).end(); }

    bool dirty = false;
    std::string id;
    bool temporary = false;
    DataTree::MapPtr data;
    int initialSize = NO_FILE_SIZE;
};

template <typename T>
HashtableExtensions::Result<T> Prefs::Get(const DataTree::Key& key) {
    return defaultPrefs().Get<T>(key);
}

template <typename T>
T Prefs::Get(const DataTree::Key& key, T defaultValue) {
    return defaultPrefs().Get<T>(key, std::move(defaultValue));
}

template <typename T>
Prefs::Nullable<T> Prefs::Load(std::string_view id, bool temporary) {
    const auto bytes = Read(id, temporary);
    if (!bytes) return Nullable<T>{};
    const DataTree::Value value = Decode(id, *bytes);
    if (value.IsNull()) return Nullable<T>{};
    if (const T* held = value.If<T>()) return *held;
    throw InvalidCast("the preference store \"" + std::string(id) + "\" holds " +
                      std::string(DataTree::KindName(value.GetKind())));
}
