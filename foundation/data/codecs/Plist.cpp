/*
 * Writes data trees as binary property lists and reads them back. Writing numbers each object as
 * it goes out, children before parents, then appends a table of object positions and a trailer
 * naming the root. Reading starts from that trailer: the constructor loads the table, and a
 * recursive read turns object indexes into values, remembering finished ones for objects that are
 * shared. The typed getters either run that read on one object or, for strings, dictionaries and
 * arrays, look at the stored bytes directly. A bad trailer leaves a lasting error, whereas a
 * failed read is cleared so that later calls can go on.
 */
#include "foundation/data/codecs/Plist.h"

#include "foundation/data/ByteReader.h"
#include "foundation/data/ByteWriter.h"
#include "foundation/data/DateConversion.h"
#include "foundation/data/Map.h"
#include "foundation/data/Utf.h"
#include "foundation/data/codecs/CodecParts.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>
#include <unordered_map>

using namespace DataTree;

namespace {

constexpr std::string_view MAGIC = "bplist00";
constexpr size_t TRAILER_SIZE = 32;
// Counts 0 to 14 fit in the low half of the marker byte; 15 there means that an integer object
// with the real count follows.
constexpr uint8_t INLINE_COUNT_LIMIT = 15;
constexpr uint8_t EXTENDED_COUNT = 0x0F;
// In UTF-16 units. The writer reuses strings shorter than this, and the reader caches only those,
// so long texts are not held twice.
constexpr size_t SHARED_STRING_LIMIT = 256;
constexpr unsigned MAX_INT_WIDTH_LOG2 = 4;
// A tree-shaped file decodes to at most one value per reference it holds, so fewer than one per byte; files that
// share objects may grow to this many values per byte before the input counts as hostile.
constexpr uint64_t EXPANSION_PER_BYTE = 8;
// Keeps small files from being refused: 100 bytes may grow to 8 * 100 + 256 = 1056 values.
constexpr uint64_t EXPANSION_SLACK = 256; // 16-byte integers are the widest written anywhere

// The high half of a marker byte is the kind and the low half a width or count; null, false and
// true share the kind 0 and differ in the low half.
enum Marker : uint8_t {
    NULL_MARKER = 0x00,
    FALSE_MARKER = 0x08,
    TRUE_MARKER = 0x09,
    INT = 0x10,
    REAL = 0x20,
    DATE = 0x30,
    DATA = 0x40,
    ASCII = 0x50,
    UTF16 = 0x60,
    ARRAY = 0xA0,
    DICT = 0xD0,
};
// REAL with the width exponent 3, that is 2^3 = 8 bytes; the date marker below is built the same
// way.
constexpr uint8_t DOUBLE_MARKER = 0x23;
constexpr uint8_t DATE_MARKER = 0x33;

// Used for the error message only: numbers show their value, a char16_t its numeric code, and
// other kinds just their name.
std::string TextForm(const Value& value) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>)
                return fmt::format("{}", static_cast<std::conditional_t<std::is_same_v<T, char16_t>, int, T>>(v));
            else
                return std::string(KindName(value.GetKind()));
        },
        value.Raw());
}

// Counts nulls and repeated strings too, which the writer may drop or share, so the number of
// objects written is at most this. A map with one string entry counts 3: the map, the key and the
// value.
size_t CountObjects(const Value& value) {
    size_t count = 1;
    if (const auto* map = value.If<MapPtr>(); map && *map) {
        for (const auto& [key, item] : **map)
            count += 1 + CountObjects(item);
    } else if (const auto* list = value.If<ListPtr>(); list && *list) {
        for (const auto& item : **list)
            count += CountObjects(item);
    }
    return count;
}

class Writer {
public:
    std::vector<uint8_t> Run(const Value& value) {
        const size_t objects = CountObjects(value);
        // Containers store references while the tree is still being written, so their width has to
        // be settled before the first object.
        refSize_ = objects < 0x100 ? 1 : objects < 0x10000 ? 2 : 3;
        out_.Text(MAGIC);
        const uint64_t top = Write(value);
        const uint64_t tableStart = out_.Size();
        // Every object lies before the table, so a width that holds the table's own position holds
        // each offset in it.
        const unsigned offsetSize = tableStart < 0x100 ? 1 : tableStart < 0x10000 ? 2 : tableStart < 0x1000000 ? 3 : 4;
        for (const uint64_t position : positions_)
            out_.BE(position, offsetSize);
        // The trailer must come to exactly 32 bytes, because the reader finds it by counting back
        // from the end: 6 zero bytes, two sizes of 1 byte, then three numbers of 8 bytes.
        out_.BE(0, 6);
        out_.U8(static_cast<uint8_t>(offsetSize));
        out_.U8(static_cast<uint8_t>(refSize_));
        out_.U64BE(positions_.size());
        out_.U64BE(top);
        out_.U64BE(tableStart);
        return out_.Take();
    }

private:
    // Gives the next object its number and records the current output position for it, so it must
    // be called directly before that object's marker is written.
    uint64_t Begin() {
        positions_.push_back(out_.Size());
        return positions_.size() - 1;
    }

    // The low half of the marker is the base-2 logarithm of the byte count: 300 becomes 0x11 0x01
    // 0x2C. Negative numbers take the four-byte branch, and ReadScalar turns the same bits back
    // into an int32_t.
    void IntBody(int32_t v) {
        if (v >= 0 && v <= 0xFF) {
            out_.U8(INT), out_.U8(static_cast<uint8_t>(v));
        } else if (v >= 0x100 && v <= 0xFFFF) {
            out_.U8(INT | 1), out_.U16BE(static_cast<uint16_t>(v));
        } else {
            out_.U8(INT | 2), out_.U32BE(static_cast<uint32_t>(v));
        }
    }

    // An ASCII string of 5 characters starts with 0x55; one of 20 starts with 0x5F 0x10 0x14,
    // where the last two bytes are the integer 20.
    void MarkerWithCount(uint8_t kind, size_t count, bool inlineCount) {
        if (inlineCount) {
            out_.U8(static_cast<uint8_t>(kind | count));
        } else {
            out_.U8(kind | EXTENDED_COUNT);
            IntBody(static_cast<int32_t>(count));
        }
    }

    void References(const std::vector<uint64_t>& refs) {
        for (const uint64_t ref : refs)
            out_.BE(ref, refSize_);
    }

    // Returns the number of the object that holds the text, which may be an earlier one when the
    // same short text was already written. Map keys and string values share this pool.
    uint64_t WriteString(const std::string& text) {
        const size_t length = Utf::Utf16Length(text);
        if (length < SHARED_STRING_LIMIT) {
            if (const auto found = used_.find(text); found != used_.end()) return found->second;
        }
        const uint64_t index = Begin();
        if (Utf::IsAscii(text)) {
            MarkerWithCount(ASCII, length, length < INLINE_COUNT_LIMIT);
            out_.Text(text);
        } else {
            // The count is in UTF-16 units, not bytes or characters, so a character outside the
            // basic plane counts as two.
            MarkerWithCount(UTF16, length, length < INLINE_COUNT_LIMIT);
            Utf::ForEachUtf16Unit(text, [&](char16_t unit) { out_.U16BE(unit); });
        }
        if (length < SHARED_STRING_LIMIT) used_.emplace(text, index);
        return index;
    }

    uint64_t Write(const Value& value) {
        // These three take their own object number. Calling Begin before them would add a table
        // entry that points at some other object's bytes.
        if (const auto* text = value.If<std::string>()) return WriteString(*text);
        if (const auto* map = value.If<MapPtr>(); map && *map) return WriteMap(**map);
        if (const auto* list = value.If<ListPtr>(); list && *list) return WriteList(**list);
        const uint64_t index = Begin();
        if (value.IsNull()) {
            out_.U8(NULL_MARKER);
        } else if (const auto* b = value.If<bool>()) {
            out_.U8(*b ? TRUE_MARKER : FALSE_MARKER);
        } else if (const auto* i = value.If<int32_t>()) {
            IntBody(*i);
        } else if (const auto* f = value.If<float>()) {
            // Widened to eight bytes, so a float comes back from the reader as a double.
            out_.U8(DOUBLE_MARKER), out_.F64BE(*f);
        } else if (const auto* d = value.If<double>()) {
            out_.U8(DOUBLE_MARKER), out_.F64BE(*d);
        } else if (const auto* bytes = value.If<ArrayPtr<uint8_t>>(); bytes && *bytes) {
            MarkerWithCount(DATA, (*bytes)->size(), (*bytes)->size() < INLINE_COUNT_LIMIT);
            out_.Bytes(**bytes);
        } else if (const auto* date = value.If<DateTime>()) {
            out_.U8(DATE_MARKER), out_.F64BE(Dates::ToSeconds2001(*date));
        } else {
            throw std::invalid_argument("Not found type for: " + TextForm(value));
        }
        return index;
    }

    // Nulls are left out, so later items move up: a list of 1, null, 2 is read back as two items.
    uint64_t WriteList(const List& list) {
        std::vector<uint64_t> refs;
        refs.reserve(list.size());
        for (const auto& item : list)
            if (!item.IsNull()) refs.push_back(Write(item));
        // The list gets its number only now, since writing the items has moved the output position
        // and used up numbers of its own.
        const uint64_t index = Begin();
        MarkerWithCount(ARRAY, refs.size(), refs.size() < INLINE_COUNT_LIMIT);
        References(refs);
        return index;
    }

    uint64_t WriteMap(const Map& map) {
        std::vector<uint64_t> keys, values;
        for (const auto& [key, item] : map) {
            // Skipped before the key is checked, so a key that is not a string is tolerated when
            // its value is null.
            if (item.IsNull()) continue;
            const auto* text = key.String();
            if (!text) throw std::invalid_argument("Not found type for: a map key that is not a string: " + key.Text());
            keys.push_back(WriteString(*text));
            values.push_back(Write(item));
        }
        const uint64_t index = Begin();
        // The form is chosen from the full map size, but the count covers only the entries kept:
        // 16 entries of which 4 are null give 0xDF followed by the integer 12.
        MarkerWithCount(DICT, keys.size(), map.Size() < INLINE_COUNT_LIMIT);
        References(keys);
        References(values);
        return index;
    }

    ByteWriter out_{4096};
    // Output position of each object, indexed by object number; written out as the offset table.
    std::vector<uint64_t> positions_;
    std::unordered_map<std::string, uint64_t> used_;
    unsigned refSize_ = 1;
};

} // namespace

// Throws std::invalid_argument for a value of an unsupported kind or a kept map entry whose key is
// not a string. Each call needs a new Writer, because positions and shared strings belong to one
// output.
std::vector<uint8_t> Plist::Encode(const Value& value) {
    return Writer().Run(value);
}

Decoded Plist::Decode(std::span<const uint8_t> bytes, uint64_t budget) {
    // Input of 32 bytes or fewer gives a default result here, while a Plist built directly from it
    // records an error.
    if (bytes.size() <= TRAILER_SIZE) return {};
    return DecodeGuarded([&] { return Plist(bytes, budget).Decode(); });
}

// Problems found here go into error, which stays for the object's lifetime and which the read
// functions check first.
Plist::Plist(std::span<const uint8_t> bytes, uint64_t budget)
    : data(bytes.begin(), bytes.end()), budgetBytes(budget), budget(budget) {
    if (data.size() <= TRAILER_SIZE) {
        error = DecodeError{"input too short", 0};
        return;
    }
    // Skips the six leading trailer bytes that the writer fills with zeros.
    ByteReader in(data, data.size() - TRAILER_SIZE + 6);
    const unsigned offsetSize = in.U8();
    refSize = in.U8();
    const auto objectCount = static_cast<uint32_t>(in.U64BE());
    const auto top = static_cast<uint32_t>(in.U64BE());
    const auto tableStart = static_cast<uint32_t>(in.U64BE());
    const size_t objectsEnd = data.size() - TRAILER_SIZE;
    const auto fail = [&](const char* reason) { error = DecodeError{reason, data.size() - TRAILER_SIZE}; };
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) {
        fail("bad offset or reference size");
        return;
    }
    // Also refuses an empty table, as no index is below 0.
    if (top >= objectCount) {
        fail("top object outside the table");
        return;
    }
    ByteReader table(std::span(data).first(objectsEnd));
    // Checked before the vectors below are sized, so the object count cannot ask for more entries
    // than the table bytes present in the file.
    if (!table.Seek(tableStart) || !table.CanHold(objectCount, offsetSize)) {
        fail("offset table outside the data");
        return;
    }
    offsets.resize(objectCount);
    for (auto& offset : offsets) {
        offset = table.UBE(offsetSize);
        if (offset >= objectsEnd) {
            fail("object offset outside the data");
            return;
        }
    }
    rootObjectOffset = static_cast<int>(top);
    strings.resize(objectCount);
    done.resize(objectCount);
    sizes.resize(objectCount);
    expansionBudget = EXPANSION_PER_BYTE * data.size() + EXPANSION_SLACK;
    states.assign(objectCount, State::Fresh);
}

// Reads the marker and, for kinds that have one, the count. For 0x5F 0x10 0x14 the count is 20 and
// the payload starts three bytes after the marker. It does not check that the payload itself fits;
// callers do that.
bool Plist::ReadObject(int index, Object& object) {
    if (error || index < 0 || static_cast<size_t>(index) >= offsets.size()) return false;
    ByteReader in(std::span(data).first(data.size() - TRAILER_SIZE), offsets[static_cast<size_t>(index)]);
    object.marker = in.U8();
    object.count = object.marker & 0x0F;
    const auto kind = static_cast<uint8_t>(object.marker & 0xF0);
    // In other kinds a low half of 15 is not a sign that a count follows.
    const bool counted = kind == DATA || kind == ASCII || kind == UTF16 || kind == ARRAY || kind == DICT;
    if (counted && object.count == EXTENDED_COUNT) {
        const uint8_t intMarker = in.U8();
        if ((intMarker & 0xF0) != INT || (intMarker & 0x0F) > 3) return false;
        object.count = in.UBE(1U << (intMarker & 0x0F));
    }
    object.payload = in.Position();
    return !in.Failed();
}

uint64_t Plist::ReadReference(size_t position) const {
    ByteReader in(std::span(data).first(data.size() - TRAILER_SIZE), position);
    return in.UBE(refSize);
}

// Keeps the first failure, so the innermost reason survives while the callers unwind. The null it
// returns lets them write return Fail(...).
Value Plist::Fail(int index, const char* reason) {
    if (!failure) {
        const bool known = index >= 0 && static_cast<size_t>(index) < offsets.size();
        failure = DecodeError{reason, known ? offsets[static_cast<size_t>(index)] : 0};
    }
    return {};
}

// Decodes one object and sets size to the number of values in its tree, counting a shared object
// at each place. An array holding the same two-integer array twice has size 1 + 3 + 3 = 7, though
// only a few objects are stored.
Value Plist::Read(int index, int depth, uint64_t& size) {
    if (failure) return {};
    if (depth > MAX_NESTING) return Fail(index, "nesting too deep");
    if (index < 0 || static_cast<size_t>(index) >= offsets.size())
        return Fail(index, "reference outside the object table");
    const auto slot = static_cast<size_t>(index);
    if (states[slot] == State::Done) {
        // Containers are shared; a string is copied at every place it occurs.
        if (const auto* text = done[slot].If<std::string>(); text && !Spend(index, text->size(), 1)) return {};
        size = sizes[slot];
        return done[slot];
    }
    // Only containers are marked as Reading, and only while their children are read, so meeting
    // that state here means a cycle.
    if (states[slot] == State::Reading) return Fail(index, "object contains itself");
    Object object;
    if (!ReadObject(index, object)) return Fail(index, "object outside the data");
    ByteReader in(std::span(data).first(data.size() - TRAILER_SIZE), object.payload);
    uint64_t own = 1; // this object and everything under it, counting shared objects at every place they occur
    Value result;
    switch (static_cast<uint8_t>(object.marker & 0xF0)) {
    case ARRAY:
        // Must come before ReadArray, which reserves room for the whole count.
        if (!in.CanHold(object.count, refSize)) return Fail(index, "array outside the data");
        result = ReadArray(index, object, depth, own);
        break;
    case DICT:
        if (!in.CanHold(object.count, 2ULL * refSize)) return Fail(index, "dictionary outside the data");
        result = ReadDict(index, object, depth, own);
        break;
    default:
        result = ReadScalar(index, object, in);
        break;
    }
    // Catches scalars cut short, since ReadScalar does not test the reader itself.
    if (in.Failed()) return Fail(index, in.Reason().c_str());
    if (failure) return {};
    // Tested for every object on the way up, so a chain of arrays that each hold the next one
    // twice is stopped near the level where it passes the budget.
    if (own > expansionBudget) return Fail(index, "objects shared so often that the tree grows far beyond its input");
    // Set only after all checks have passed, so a failed object is never served from the cache.
    states[slot] = State::Done;
    done[slot] = result;
    sizes[slot] = own;
    size = own;
    return result;
}

Value Plist::ReadScalar(int index, const Object& object, ByteReader& in) {
    const unsigned low = object.marker & 0x0F;
    switch (static_cast<uint8_t>(object.marker & 0xF0)) {
    case NULL_MARKER:
        // 0x00 is null, 0x09 is true, and any other marker of this kind is false.
        return low != 0 ? Value(object.marker == TRUE_MARKER) : Value();
    case INT: {
        if (low > MAX_INT_WIDTH_LOG2) return Fail(index, "integer too wide");
        uint32_t value = 0;
        // Leading bytes are shifted out, so the lowest four decide the result: the single byte
        // 0xFF gives 255, four of them give -1.
        for (const uint8_t b : in.Bytes(uint64_t{1} << low))
            value = (value << 8) | b;
        return Value(static_cast<int32_t>(value));
    }
    case REAL:
        if (low == 2) return Value(static_cast<double>(in.F32BE()));
        if (low == 3) return Value(in.F64BE());
        return Fail(index, "real of an unknown width");
    case DATE:
        // A date marker of another width gives a default DateTime instead of a failure.
        return Value(object.marker == DATE_MARKER ? Dates::FromSeconds2001(in.F64BE()) : DateTime{});
    case DATA: {
        const auto bytes = in.Bytes(object.count);
        // Charged before the copy is made, so an exhausted budget stops the allocation.
        if (!Spend(index, 1, DecodeBudget::CONTAINER_BYTES) || !Spend(index, bytes.size(), 1)) return {};
        return Value(std::make_shared<Array<uint8_t>>(bytes.begin(), bytes.end()));
    }
    case ASCII:
    case UTF16:
        if (const auto text = GetString(index)) return Spend(index, text->size(), 1) ? Value(*text) : Value();
        return Fail(index, "string outside the data");
    // Unknown kinds become null without failing the decode.
    default:
        return {};
    }
}

Value Plist::ReadArray(int index, const Object& object, int depth, uint64_t& size) {
    // Has to happen before any child is read, or an array that contains itself would recurse until
    // the nesting limit.
    states[static_cast<size_t>(index)] = State::Reading;
    if (!Spend(index, 1, DecodeBudget::CONTAINER_BYTES) || !Spend(index, object.count, DecodeBudget::VALUE_BYTES))
        return {};
    auto list = std::make_shared<List>();
    list->reserve(static_cast<size_t>(object.count));
    for (uint64_t i = 0; i < object.count && !failure; ++i) {
        // References may be up to eight bytes wide. Clamping sends large ones to an index that
        // Read rejects, whereas a plain cast could turn 0x100000001 into the valid index 1.
        const auto itemIndex = std::min<uint64_t>(ReadReference(object.payload + i * refSize), INT32_MAX);
        uint64_t child = 0;
        list->push_back(Read(static_cast<int>(itemIndex), depth + 1, child));
        size += child;
    }
    return Value(std::move(list));
}

Value Plist::ReadDict(int index, const Object& object, int depth, uint64_t& size) {
    states[static_cast<size_t>(index)] = State::Reading;
    if (!Spend(index, 1, DecodeBudget::CONTAINER_BYTES) || !Spend(index, object.count, DecodeBudget::MAP_ENTRY_BYTES))
        return {};
    auto map = std::make_shared<Map>();
    map->Reserve(static_cast<size_t>(object.count));
    for (uint64_t i = 0; i < object.count && !failure; ++i) {
        const auto keyIndex = std::min<uint64_t>(ReadReference(object.payload + i * refSize), INT32_MAX);
        // All key references come first, then all value references: with 3 entries of 1 byte each,
        // the keys are at payload + 0 to 2 and the values at + 3 to 5.
        const auto valueIndex =
            std::min<uint64_t>(ReadReference(object.payload + (object.count + i) * refSize), INT32_MAX);
        auto key = GetString(static_cast<int>(keyIndex));
        if (!key) return Fail(index, "dictionary key is not a string");
        // A key is charged again in each dictionary that uses it, since every map holds its own
        // text.
        if (!Spend(index, key->size(), 1)) return {};
        uint64_t child = 0;
        Value item = Read(static_cast<int>(valueIndex), depth + 1, child);
        // The extra 1 stands for the key.
        size += child + 1;
        map->Set(Key(std::move(*key)), std::move(item));
    }
    return Value(std::move(map));
}

// Records a failure when the budget runs out, so callers only need to return.
bool Plist::Spend(int index, uint64_t count, uint64_t bytesEach) {
    if (budget.Spend(count, bytesEach)) return true;
    Fail(index, DecodeBudget::SPENT_REASON);
    return false;
}

Decoded Plist::Finish(Value value) {
    if (error) return {Value(), error};
    if (failure) {
        // The failure is moved out and every object set back to Fresh, because containers above
        // the failed one are still marked as Reading and would look like cycles in the next call.
        auto why = std::move(failure);
        failure.reset();
        std::fill(states.begin(), states.end(), State::Fresh);
        return {Value(), std::move(why)};
    }
    return {std::move(value), std::nullopt};
}

// The index -1 asks for the root object.
Decoded Plist::Decode() {
    return GetValue(-1);
}

Decoded Plist::GetValue(int index) {
    if (error) return {Value(), error};
    uint64_t size = 0;
    // Every call starts with a full budget. Containers finished by earlier successful calls are
    // reused without being charged again.
    budget = DecodeBudget(budgetBytes);
    Decoded decoded = DecodeGuarded([&] { return Finish(Read(Resolve(index), 0, size)); });
    if (!decoded.Ok()) {
        // Out of memory leaves the decode in progress behind; the next one starts afresh.
        failure.reset();
        std::fill(states.begin(), states.end(), State::Fresh);
    }
    return decoded;
}

// A value of another kind turns into null without an error; a failed decode keeps its error.
Decoded Plist::GetHashtable(int offset) {
    Decoded decoded = GetValue(offset);
    if (decoded.Ok() && !decoded.value.Is<MapPtr>()) decoded.value = Value();
    return decoded;
}

Decoded Plist::GetArrayList(int index) {
    Decoded decoded = GetValue(index);
    if (decoded.Ok() && !decoded.value.Is<ListPtr>()) decoded.value = Value();
    return decoded;
}

// Lists key texts and value indexes without decoding the values, so it works even if some of them
// are damaged. A key that is not a string becomes empty text, and an object that is not a
// dictionary gives no pairs.
std::vector<Plist::KeyValue> Plist::GetDict(int offset) {
    Object object;
    if (!ReadObject(Resolve(offset), object) || (object.marker & 0xF0) != DICT) return {};
    ByteReader in(std::span(data).first(data.size() - TRAILER_SIZE), object.payload);
    if (!in.CanHold(object.count, 2ULL * refSize)) return {};
    std::vector<KeyValue> pairs;
    pairs.reserve(static_cast<size_t>(object.count));
    for (uint64_t i = 0; i < object.count; ++i) {
        const auto keyIndex = std::min<uint64_t>(ReadReference(object.payload + i * refSize), INT32_MAX);
        const auto valueIndex =
            std::min<uint64_t>(ReadReference(object.payload + (object.count + i) * refSize), INT32_MAX);
        pairs.push_back({GetString(static_cast<int>(keyIndex)).value_or(""), static_cast<int>(valueIndex)});
    }
    return pairs;
}

// Returns object indexes, not values. They are not checked against the table here; the getters
// that receive them do that.
std::vector<int> Plist::GetArray(int offset) {
    Object object;
    if (!ReadObject(Resolve(offset), object) || (object.marker & 0xF0) != ARRAY) return {};
    ByteReader in(std::span(data).first(data.size() - TRAILER_SIZE), object.payload);
    if (!in.CanHold(object.count, refSize)) return {};
    std::vector<int> items;
    items.reserve(static_cast<size_t>(object.count));
    for (uint64_t i = 0; i < object.count; ++i)
        items.push_back(static_cast<int>(std::min<uint64_t>(ReadReference(object.payload + i * refSize), INT32_MAX)));
    return items;
}

// Gives nothing for an object that is not a string. The index is used as it is, without Resolve,
// so a negative one gives nothing as well.
std::optional<std::string> Plist::GetString(int offset) {
    Object object;
    if (!ReadObject(offset, object)) return std::nullopt;
    const auto slot = static_cast<size_t>(offset);
    // Reading the object first has already checked the index, which makes it usable as a slot.
    if (strings[slot]) return strings[slot];
    const auto kind = static_cast<uint8_t>(object.marker & 0xF0);
    if (kind != ASCII && kind != UTF16) return std::nullopt;
    ByteReader in(std::span(data).first(data.size() - TRAILER_SIZE), object.payload);
    std::string text;
    if (kind == ASCII) {
        text = CodecParts::AsciiText(in.Bytes(object.count));
    } else {
        // The count comes from the file, so it is checked before that many units are allocated.
        if (!in.CanHold(object.count, 2)) return std::nullopt;
        std::u16string units(static_cast<size_t>(object.count), u'\0');
        for (auto& unit : units)
            unit = in.U16BE();
        text = Utf::FromUtf16(units);
    }
    if (in.Failed()) return std::nullopt;
    if (object.count < SHARED_STRING_LIMIT) strings[slot] = text;
    return text;
}

// A missing object, a failed decode and a value that is not a number all give 0, the same as a
// stored 0.
int32_t Plist::GetInt(int offset) {
    // A negative index would go to Resolve, which is how Decode asks for the root. INT32_MAX fails
    // as outside the table instead; the getters below do the same.
    const Decoded decoded = GetValue(offset < 0 ? INT32_MAX : offset);
    if (const auto* i = decoded.value.If<int32_t>()) return *i;
    if (const auto* d = decoded.value.If<double>()) {
        // std::clamp lets NaN through, and converting that to an integer is undefined. Other
        // values are cut to the range and lose their fraction: 3e9 gives 2147483647 and -2.7 gives
        // -2.
        if (std::isnan(*d)) return 0;
        return static_cast<int32_t>(std::clamp(*d, -2147483648.0, 2147483647.0));
    }
    return 0;
}

double Plist::GetNumber(int offset) {
    const Decoded decoded = GetValue(offset < 0 ? INT32_MAX : offset);
    if (const auto* d = decoded.value.If<double>()) return *d;
    if (const auto* i = decoded.value.If<int32_t>()) return *i;
    return 0;
}

// Only a stored boolean counts; the integer 1 gives false.
bool Plist::GetBool(int offset) {
    const Decoded decoded = GetValue(offset < 0 ? INT32_MAX : offset);
    const auto* b = decoded.value.If<bool>();
    return b && *b;
}

DateTime Plist::GetDate(int offset) {
    const Decoded decoded = GetValue(offset < 0 ? INT32_MAX : offset);
    const auto* date = decoded.value.If<DateTime>();
    return date ? *date : DateTime{};
}

// Null when the object is not binary data or cannot be decoded, so callers must test the pointer;
// stored data of length zero gives an empty array instead.
ArrayPtr<uint8_t> Plist::GetData(int offset) {
    const Decoded decoded = GetValue(offset < 0 ? INT32_MAX : offset);
    const auto* bytes = decoded.value.If<ArrayPtr<uint8_t>>();
    return bytes ? *bytes : nullptr;
}

// Takes the first match when a key occurs twice. The result is an object index, for use with the
// getters above.
std::optional<int> Plist::Find(std::string_view key, const std::vector<KeyValue>& dict) {
    for (const auto& pair : dict)
        if (pair.Key == key) return pair.Value;
    return std::nullopt;
}

// An absent key and a value that is not a string both give nothing; use Find to tell them apart.
std::optional<std::string> Plist::GetString(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetString(*index) : std::nullopt;
}
// An absent key gives the same 0 as a value that is not a number. The lookups below likewise fall
// back to the default of their index-based getter.
int32_t Plist::GetInt(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetInt(*index) : 0;
}
double Plist::GetNumber(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetNumber(*index) : 0;
}
bool Plist::GetBool(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index && GetBool(*index);
}
DateTime Plist::GetDate(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetDate(*index) : DateTime{};
}
ArrayPtr<uint8_t> Plist::GetData(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetData(*index) : nullptr;
}
// Nested dictionaries are walked by passing the returned pairs to the next lookup; an absent key
// gives no pairs, so a chain of lookups simply ends empty.
std::vector<Plist::KeyValue> Plist::GetDict(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetDict(*index) : std::vector<KeyValue>{};
}
std::vector<int> Plist::GetArray(std::string_view key, const std::vector<KeyValue>& dict) {
    const auto index = Find(key, dict);
    return index ? GetArray(*index) : std::vector<int>{};
}
