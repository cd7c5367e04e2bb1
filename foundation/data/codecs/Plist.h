#pragma once

#include "foundation/data/ByteReader.h"
#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Decoded.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Binary property lists ("bplist00": object table, offset table, 32-byte trailer; big-endian). Dictionaries become
// maps and arrays lists. Besides the static codec, an instance made from bytes gives typed access to single objects
// of its table by object index.
class Plist {
public:
    struct KeyValue {
        std::string Key;
        int Value = 0; // the object index of the value
    };

    // Throws std::invalid_argument "Not found type for: " and the value for a kind the format has no object for
    // (only null, bool, int, float, double, string, byte array, date-time, list and map are written), and for a map
    // key that is not a string. Null list elements and pairs with a null value are left out.
    static std::vector<uint8_t> Encode(const DataTree::Value& value);
    // Null for input of 32 bytes or fewer; otherwise the top object. Tables or references outside the data,
    // objects that contain themselves, nesting beyond DataTree::MAX_NESTING and objects shared so often that the
    // tree would grow far beyond the input give an error, and so do a tree larger than budget bytes (see
    // DataTree::DecodeBudget) and running out of memory. An object referred to from several places is decoded once
    // and shared.
    static DataTree::Decoded Decode(std::span<const uint8_t> bytes,
                                    uint64_t budget = DataTree::DecodeBudget::DEFAULT_BYTES);

    // Reads the trailer and the offset table of a copy of the bytes; Error() tells why they are unusable. Each full
    // decode below may build up to budget bytes.
    explicit Plist(std::span<const uint8_t> bytes, uint64_t budget = DataTree::DecodeBudget::DEFAULT_BYTES);
    [[nodiscard]] const std::optional<DataTree::DecodeError>& Error() const { return error; }

    // Full decodes; a negative index means the top object.
    DataTree::Decoded Decode();
    DataTree::Decoded GetValue(int index);
    DataTree::Decoded GetHashtable(int offset);
    DataTree::Decoded GetArrayList(int index);
    // The pairs with their keys decoded and the values left as object indices; empty for an object of another kind.
    std::vector<KeyValue> GetDict(int offset);
    std::vector<int> GetArray(int offset);

    // One object read as the kind named; another kind, or an index outside the table, gives nothing, 0, false or
    // the zero date.
    std::optional<std::string> GetString(int offset);
    int32_t GetInt(int offset);   // a real truncates toward zero
    double GetNumber(int offset); // an integer widens
    bool GetBool(int offset);
    DataTree::DateTime GetDate(int offset);
    DataTree::ArrayPtr<uint8_t> GetData(int offset);

    // The same, for the value of the first pair of dict whose key equals key.
    std::optional<std::string> GetString(std::string_view key, const std::vector<KeyValue>& dict);
    int32_t GetInt(std::string_view key, const std::vector<KeyValue>& dict);
    double GetNumber(std::string_view key, const std::vector<KeyValue>& dict);
    bool GetBool(std::string_view key, const std::vector<KeyValue>& dict);
    DataTree::DateTime GetDate(std::string_view key, const std::vector<KeyValue>& dict);
    DataTree::ArrayPtr<uint8_t> GetData(std::string_view key, const std::vector<KeyValue>& dict);
    std::vector<KeyValue> GetDict(std::string_view key, const std::vector<KeyValue>& dict);
    std::vector<int> GetArray(std::string_view key, const std::vector<KeyValue>& dict);

private:
    struct Object {
        uint8_t marker = 0;
        uint64_t count = 0; // the low nibble, or the count object that follows it
        size_t payload = 0; // byte position after the marker and count
    };
    enum class State : uint8_t { Fresh, Reading, Done };

    bool ReadObject(int index, Object& object);
    uint64_t ReadReference(size_t position) const;
    // The object, and in size the number of values it expands to.
    DataTree::Value Read(int index, int depth, uint64_t& size);
    // A value with no references: null, a boolean, a number, a date, data or a string.
    DataTree::Value ReadScalar(int index, const Object& object, DataTree::ByteReader& in);
    // The containers read their members below `depth` and add what they expand to into `size`.
    DataTree::Value ReadArray(int index, const Object& object, int depth, uint64_t& size);
    DataTree::Value ReadDict(int index, const Object& object, int depth, uint64_t& size);
    // Keeps the first reason of the decode in progress, placed at the object's offset; returns null.
    DataTree::Value Fail(int index, const char* reason);
    DataTree::Decoded Finish(DataTree::Value value);
    // Takes decoded memory from the decode's budget; false, with the decode failed, when it is spent.
    bool Spend(int index, uint64_t count, uint64_t bytesEach);
    int Resolve(int index) const { return index < 0 ? rootObjectOffset : index; }
    static std::optional<int> Find(std::string_view key, const std::vector<KeyValue>& dict);

    std::vector<uint8_t> data;
    std::vector<uint64_t> offsets;
    std::vector<std::optional<std::string>> strings;
    std::vector<DataTree::Value> done;
    std::vector<uint64_t> sizes;
    uint64_t expansionBudget = 0;
    uint64_t budgetBytes;
    DataTree::DecodeBudget budget; // of the decode in progress
    std::vector<State> states;
    unsigned refSize = 0; // bytes per reference
    int rootObjectOffset = 0;
    std::optional<DataTree::DecodeError> error;
    std::optional<DataTree::DecodeError> failure; // of the decode in progress
};
