#pragma once

#include "foundation/data/Map.h"
#include "foundation/data/Value.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

// A value of another kind than the one a strict getter asks for.
class InvalidCast : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed getters on a data-tree map; every reader of project, catalogue, server and preference data goes through
// them. A key that holds null reads exactly like a missing key. The getters with a default and GetFloat never fail;
// Get<T> without a default, GetInt and GetLong throw InvalidCast on a value of another kind.
class HashtableExtensions {
public:
    // What Get<T> without a default returns: T itself, except that a string may be missing (std::nullopt).
    template <typename T>
    using Result = std::conditional_t<std::is_same_v<T, std::string>, std::optional<std::string>, T>;

    // Missing gives the zero of T (false, 0, a zero vector, nothing for strings, a null pointer for maps, lists and
    // arrays); a value of exactly kind T is returned (shared, for maps, lists and arrays); any other kind throws.
    template <typename T>
    static Result<T> Get(const DataTree::Map& data, const DataTree::Key& key) {
        const DataTree::Value* value = Present(data, key);
        if (!value) return Result<T>{};
        if (const T* held = value->If<T>()) return *held;
        // Named by the kind a value of T has, so that a refusal says what was expected.
        throw InvalidCast(
            CastMessage(key, *value, std::string(DataTree::KindName(DataTree::Value(T{}).GetKind())).c_str()));
    }

    // The value when it is of exactly kind T, else the default.
    template <typename T>
    static T Get(const DataTree::Map& data, const DataTree::Key& key, T defaultValue) {
        const DataTree::Value* value = Present(data, key);
        if (!value) return defaultValue;
        if (const T* held = value->If<T>()) return *held;
        return defaultValue;
    }

    // An int converts to the nearest float, a double rounds to float; other kinds give the default.
    static float GetFloat(const DataTree::Map& data, const DataTree::Key& key, float defaultValue);
    // Floats and doubles truncate toward zero (saturating; NaN gives 0, positive infinity the most negative value);
    // other kinds than int and the floating ones throw.
    static int32_t GetInt(const DataTree::Map& data, const DataTree::Key& key, int32_t defaultValue);
    // As GetInt, and a long is returned and an int widened.
    static int64_t GetLong(const DataTree::Map& data, const DataTree::Key& key, int64_t defaultValue);
    // The colour of Get<Color32> with a default, its alpha replaced by the low 8 bits of opacity x 255 truncated
    // toward zero.
    static DataTree::Color32 GetColor32(const DataTree::Map& data, const DataTree::Key& key,
                                        DataTree::Color32 defaultColor, float opacity);

    // Adds the pair and returns the map; throws std::invalid_argument when the key is present (the old value stays).
    static DataTree::Map& AddValue(DataTree::Map& data, const DataTree::Key& key, DataTree::Value value);
    // Adds alternating keys and values, ignoring an odd last one. A key that is present, null or of a kind keys cannot
    // have throws std::invalid_argument; the pairs added before it stay.
    static DataTree::Map& AddValues(DataTree::Map& data, std::initializer_list<DataTree::Value> keysAndValues);
    // A map keyed by each key's text form, in iteration order; two keys of the same text form throw
    // std::invalid_argument.
    static DataTree::MapPtr ToDictionary(const DataTree::Map& data);

private:
    static const DataTree::Value* Present(const DataTree::Map& data, const DataTree::Key& key) {
        const DataTree::Value* value = data.Find(key);
        return value && !value->IsNull() ? value : nullptr;
    }
    static std::string CastMessage(const DataTree::Key& key, const DataTree::Value& value, const char* wanted);
};
