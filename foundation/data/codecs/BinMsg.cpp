/*
 * Turns a DataTree value into one tagged binary message and back. A message is a six-byte header
 * and one value, whose lead byte is either a tag below 0x20 or a class in the top three bits
 * joined to the start of a count. Writer walks the tree recursively and appends to one buffer;
 * Reader recurses through the bytes in the same order and rebuilds the tree. Both number short
 * strings and finished records as they meet them, so a repeat shrinks to an id. The numbering
 * itself is not stored, so both sides must count by the same tests. Encode and Decode build a
 * fresh Writer or Reader per call, so ids hold within one message.
 */
#include "foundation/data/codecs/BinMsg.h"

#include "foundation/data/DateConversion.h"
#include "foundation/data/Utf.h"
#include "foundation/data/codecs/CodecParts.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

using namespace DataTree;
using namespace DataTree::CodecParts;

namespace {

constexpr size_t HEADER_SIZE = 6;
// The header plus one byte, since the smallest value, such as a null tag, takes a single byte.
constexpr size_t MIN_MESSAGE = 7;
constexpr size_t SMALL_ESTIMATE = 256;
constexpr size_t SMALL_BUFFER = 512;
constexpr size_t ESTIMATE_SLACK = 256;
// Ids run from 0 to 65535, so each fits the two payload bytes of a long reference.
constexpr uint32_t MAX_STRING_IDS = 65536;
constexpr size_t MAX_SHARED_LENGTH = 255;
// A short reference has two id bits in its tag and eight in the next byte, ten bits in all.
constexpr uint32_t SHORT_REFERENCE_IDS = 1024;
// 2^26 - 1, the largest count the four-byte form of Count can hold.
constexpr uint32_t MAX_COUNT = 67108863;
constexpr uint32_t COUNTER_CAP = 65535;
constexpr uint64_t MAX_UTF8_PER_UNIT = 3; // bytes of UTF-8 text one UTF-16 code unit becomes

// Lead bytes below 0x20, so the three class bits are zero. The last tag covers four values, 28 to
// 31, because its low two bits carry part of a string id; no new tag fits after it.
enum Tag : uint8_t {
    NULL_TAG = 0,
    TRUE_TAG = 1,
    FALSE_TAG = 2,
    BYTE = 3,
    CHAR = 4,
    INT16 = 5,
    UINT16 = 6,
    INT8U = 7,
    INT16S = 8,
    INT32 = 9,
    UINT32_SHORT = 10,
    UINT32 = 11,
    LONG = 12,
    UINT64 = 13,
    FLOAT = 14,
    DOUBLE = 15,
    DATE = 16,
    VECTOR2 = 17,
    VECTOR3 = 18,
    VECTOR4 = 19,
    COLOR = 20,
    COLOR32 = 21,
    RECT = 22,
    BOUNDS_OR_QUATERNION = 23,
    RECORD_REFERENCE = 24,
    RECORD = 25,
    UNUSED_TAG = 26,
    LONG_STRING_REFERENCE = 27,
    SHORT_STRING_REFERENCE = 28,
};

// The top three bits of a lead byte. The low five bits hold a small count or say how many more
// count bytes follow.
enum Class : uint8_t {
    ASCII = 0x20,
    UTF8 = 0x40,
    ARRAY = 0x60,
    LIST = 0x80,
    UNUSED_A = 0xA0,
    MAP = 0xC0,
    UNUSED_E = 0xE0,
};

// The byte after an array's count. A value not listed here may be a type-descriptor byte instead,
// so a new code must not collide with one in DESCRIPTOR_BYTES unless both mean the same kind.
enum ElementCode : uint8_t {
    ANY_ELEMENTS = 0,
    BOOL_ELEMENTS = 1,
    BYTE_ELEMENTS = 3,
    INT_ELEMENTS = 9,
    FLOAT_ELEMENTS = 14,
    VECTOR2_ELEMENTS = 17,
    VECTOR3_ELEMENTS = 18,
    COLOR_ELEMENTS = 20,
    COLOR32_ELEMENTS = 21,
    RANK_BASE = 31, // 33, 34, 35: rank 2 to 4
    QUEUE_ELEMENTS = 39,
    STACK_ELEMENTS = 40,
    STRING_ELEMENTS = 48,
};

constexpr uint8_t SUB_BOUNDS = 0;
constexpr uint8_t SUB_QUATERNION = 1;
constexpr uint8_t BOOL_TRUE_BYTE = 1;
constexpr uint8_t BOOL_FALSE_BYTE = 2;

// Type-descriptor bytes and the codes they stand for.
struct DescriptorByte {
    uint8_t byte;
    TypeCode code;
};
// Order matters where a kind has several bytes: Descriptor writes the first match, while
// ReadDescriptor accepts each of them. Int is therefore written as 9, yet 7 and 8 also read back
// as Int.
constexpr DescriptorByte DESCRIPTOR_BYTES[] = {
    {0, TypeCode::Any},      {1, TypeCode::Bool},     {3, TypeCode::Byte},     {4, TypeCode::Char},
    {5, TypeCode::Int16},    {6, TypeCode::UInt16},   {9, TypeCode::Int},      {7, TypeCode::Int},
    {8, TypeCode::Int},      {11, TypeCode::UInt32},  {10, TypeCode::UInt32},  {12, TypeCode::Long},
    {13, TypeCode::UInt64},  {14, TypeCode::Float},   {15, TypeCode::Double},  {16, TypeCode::DateTime},
    {17, TypeCode::Vector2}, {18, TypeCode::Vector3}, {19, TypeCode::Vector4}, {20, TypeCode::Color},
    {21, TypeCode::Color32}, {22, TypeCode::Rect},    {31, TypeCode::Record},  {32, TypeCode::Record},
    {48, TypeCode::String},  {49, TypeCode::Map},     {52, TypeCode::List},    {60, TypeCode::Queue},
    {61, TypeCode::Stack},
};
constexpr uint8_t DESCRIPTOR_BOUNDS_OR_QUATERNION = 23;
// The rank is added to this, so ranks 1 to 4 become 56 to 59 and 55 itself is not a descriptor.
constexpr uint8_t DESCRIPTOR_ARRAY_BASE = 55;
constexpr int MAX_RANK = 4;

uint8_t ToComponent(float f) {
    // The component times 255, truncated, keeps its low 8 bits; out-of-range floats saturate first.
    const float scaled = f * 255.0f;
    // Converting a float outside the int32 range is undefined, so such values give 0. The test is
    // negated so that NaN, which fails both comparisons, ends here too. Inside the range the value
    // wraps: 0.5 gives 127, 1.0 gives 255, and 2.0 gives 510, whose low byte is 254.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFF);
}

// Kinds whose typed arrays have an element code that equals their descriptor byte.
bool HasElementCode(TypeCode code) {
    // Used when an ObjectArray is written. If one of these bytes followed the count, Reader would
    // expect the packed typed layout rather than a tagged value per element.
    switch (code) {
    case TypeCode::Bool:
    case TypeCode::Byte:
    case TypeCode::Int:
    case TypeCode::Float:
    case TypeCode::Vector2:
    case TypeCode::Vector3:
    case TypeCode::Color:
    case TypeCode::Color32:
        return true;
    default:
        return false;
    }
}

class Writer : public Encoder<Writer> {
public:
    static constexpr uint8_t NULL_TAG = Tag::NULL_TAG;
    // Reader passes this same table to ReadPlain, so a change here alters both directions.
    static constexpr PlainTags VALUE_TAGS{.byte = BYTE,
                                          .float32 = FLOAT,
                                          .vector2 = VECTOR2,
                                          .vector3 = VECTOR3,
                                          .vector4 = VECTOR4,
                                          .colour32 = COLOR32};
    // Arrays of vectors of four have no element code of their own.
    static constexpr PlainTags ARRAY_TAGS{.byte = BYTE_ELEMENTS,
                                          .float32 = FLOAT_ELEMENTS,
                                          .vector2 = VECTOR2_ELEMENTS,
                                          .vector3 = VECTOR3_ELEMENTS,
                                          .colour32 = COLOR32_ELEMENTS};
    static constexpr uint32_t MAX_ARRAY_COUNT = MAX_COUNT;
    static constexpr uint32_t MAX_MAP_COUNT = MAX_COUNT;

    // The estimate only picks the starting size handed to Encoder: 256 or less gives 512, and 1000
    // gives 1256.
    explicit Writer(size_t estimate) : Encoder(estimate <= SMALL_ESTIMATE ? SMALL_BUFFER : estimate + ESTIMATE_SLACK) {
        usedStrings_.reserve(128);
    }

    std::vector<uint8_t> Run(const Value& value) {
        // The header goes first as zeros because its counters are known only after the whole tree
        // is written. Bytes 2 to 5 stay zero.
        for (size_t i = 0; i < HEADER_SIZE; ++i)
            out_.U8(0);
        Write(value);
        // Only the high byte of each counter is kept: 300 strings give 1, fewer than 256 give 0.
        // The cap matters at 65536, which would otherwise shift to 256 and be cut to 0 instead of
        // 255.
        out_.Patch(0, static_cast<uint8_t>(std::min(stringCounter_, COUNTER_CAP) >> 8));
        out_.Patch(1, static_cast<uint8_t>(std::min(objectCounter_, COUNTER_CAP) >> 8));
        return out_.Take();
    }

private:
    // The base class reaches the private members below through the derived type. The using
    // declaration keeps its WriteKind overloads in the set, as the ones declared here would
    // otherwise hide them.
    friend Encoder<Writer>;
    using Encoder::WriteKind;

    // Picks among four head lengths by the size of the count, high bits first. A count of 5 fits
    // the lead byte; 300 (0x12C) becomes cls | 0x11, then 0x2C. Markers 0x10, 0x18 and 0x1C leave
    // 11, 18 and 26 bits for the count. 2047 already takes the three-byte form, though Reader
    // would accept it in two. Callers must keep count within MAX_COUNT, as higher bits are
    // dropped.
    void Count(uint8_t cls, uint32_t count) {
        if (count <= 15) {
            out_.U8(static_cast<uint8_t>(cls | count));
        } else if (count < 2047) {
            out_.U8(static_cast<uint8_t>(cls | 0x10 | (count >> 8))), out_.U8(static_cast<uint8_t>(count));
        } else if (count <= 262143) {
            out_.U8(static_cast<uint8_t>(cls | 0x18 | (count >> 16)));
            out_.U8(static_cast<uint8_t>(count >> 8)), out_.U8(static_cast<uint8_t>(count));
        } else {
            out_.U8(static_cast<uint8_t>(cls | 0x1C | ((count >> 24) & 3)));
            out_.U8(static_cast<uint8_t>(count >> 16)), out_.U8(static_cast<uint8_t>(count >> 8));
            out_.U8(static_cast<uint8_t>(count));
        }
    }

    // Takes the shortest of three forms: 200 is tag 7 and one byte, -1 is tag 8 and two bytes,
    // 70000 is tag 9 and four bytes. Negative numbers never use the one-byte form, which Reader
    // widens without a sign.
    void Int(int32_t v) {
        if (v >= 0 && v <= 255) {
            out_.U8(INT8U), out_.U8(static_cast<uint8_t>(v));
        } else if (v >= -32768 && v <= 32767) {
            out_.U8(INT16S), out_.U16LE(static_cast<uint16_t>(v));
        } else {
            out_.U8(INT32), out_.U32LE(static_cast<uint32_t>(v));
        }
    }

    // Writes a reference if the same text already has an id, otherwise the text itself, which then
    // takes the next id. Lengths are in UTF-16 code units, not bytes. An empty string is a lone
    // head byte and gets no id, and one longer than 255 units is written in full each time.
    void String(const std::string& text) {
        const bool ascii = Utf::IsAscii(text);
        const size_t length = ascii ? text.size() : Utf::Utf16Length(text);
        const bool shared = length >= 1 && length <= MAX_SHARED_LENGTH;
        if (shared) {
            if (const auto found = usedStrings_.find(text); found != usedStrings_.end()) {
                const uint32_t id = found->second;
                if (id < SHORT_REFERENCE_IDS) {
                    // The id's bits 8 and 9 go into the tag: id 600 (0x258) becomes 30, then 0x58.
                    // The long form below keeps its tag fixed and stores the low byte first, so id
                    // 1024 is 27, 0x00, 0x04.
                    out_.U8(static_cast<uint8_t>(SHORT_STRING_REFERENCE | (id >> 8))),
                        out_.U8(static_cast<uint8_t>(id));
                } else {
                    out_.U8(LONG_STRING_REFERENCE), out_.U8(static_cast<uint8_t>(id)),
                        out_.U8(static_cast<uint8_t>(id >> 8));
                }
                return;
            }
        }
        if (length > MAX_COUNT) return out_.U8(NULL_TAG);
        // The head may take one to four bytes but the class sits in its first, so that position is
        // kept for the patch below.
        const size_t head = out_.Size();
        Count(ASCII, static_cast<uint32_t>(length));
        if (ascii) {
            out_.Text(text);
        } else {
            // A code unit of 0x80 or more turns the head from ASCII into UTF-8; the count stays in code units.
            out_.Patch(head, static_cast<uint8_t>(out_.At(head) ^ (ASCII ^ UTF8)));
            // Each code unit is written on its own, so a character outside the basic plane goes
            // out as its two surrogates, matching the two units counted in the head.
            Utf::ForEachUtf16Unit(text, [&](char16_t unit) { Utf::PutCodeUnit(out_, unit); });
        }
        // A known text has returned above, so emplace always inserts and no id is skipped. Once
        // the ids run out, new strings are written in full while known ones still become
        // references. Remember in Reader must apply the same limits, or later references would
        // name the wrong strings.
        if (shared && stringCounter_ < MAX_STRING_IDS) usedStrings_.emplace(text, stringCounter_++);
    }

    void Descriptor(const TypeDescriptor& type) {
        switch (type.code) {
        case TypeCode::Bounds:
            out_.U8(DESCRIPTOR_BOUNDS_OR_QUATERNION), out_.U8(SUB_BOUNDS);
            return;
        case TypeCode::Quaternion:
            out_.U8(DESCRIPTOR_BOUNDS_OR_QUATERNION), out_.U8(SUB_QUATERNION);
            return;
        case TypeCode::Array:
            // Ranks outside 1 to 4 are clamped to the nearest. The element's descriptor follows,
            // so nested arrays recurse, and a missing element is written as 0, the byte for any
            // kind.
            out_.U8(static_cast<uint8_t>(DESCRIPTOR_ARRAY_BASE + std::clamp(type.rank, 1, MAX_RANK)));
            if (type.element)
                Descriptor(*type.element);
            else
                out_.U8(0);
            return;
        case TypeCode::Record:
            out_.U8(31);
            // Names go through String, so they take ids and may be references like other text.
            // ReadDescriptor reads them with Read for the same reason.
            String(type.module);
            String(type.className);
            return;
        default:
            for (const auto& entry : DESCRIPTOR_BYTES)
                if (entry.code == type.code) return out_.U8(entry.byte);
        }
    }

    void ArrayHead(uint8_t code, uint32_t count) {
        Count(ARRAY, count);
        out_.U8(code);
    }
    void MapHead(uint32_t count) { Count(MAP, count); }

    void Values(const List& items) {
        for (const auto& item : items)
            Write(item);
    }

    void Colour(const Color& c) {
        out_.U8(ToComponent(c.r)), out_.U8(ToComponent(c.g)), out_.U8(ToComponent(c.b)), out_.U8(ToComponent(c.a));
    }

    void WriteKind(const std::monostate&) { out_.U8(NULL_TAG); }
    void WriteKind(bool v) { out_.U8(v ? TRUE_TAG : FALSE_TAG); }
    void WriteKind(char16_t v) { out_.U8(CHAR), out_.U16LE(v); }
    void WriteKind(int16_t v) { out_.U8(INT16), out_.U16LE(static_cast<uint16_t>(v)); }
    void WriteKind(uint16_t v) { out_.U8(UINT16), out_.U16LE(v); }
    void WriteKind(int32_t v) { Int(v); }
    void WriteKind(uint32_t v) {
        if (v <= 0xFFFF)
            out_.U8(UINT32_SHORT), out_.U16LE(static_cast<uint16_t>(v));
        else
            out_.U8(UINT32), out_.U32LE(v);
    }
    void WriteKind(int64_t v) { out_.U8(LONG), out_.U64LE(static_cast<uint64_t>(v)); }
    void WriteKind(uint64_t v) { out_.U8(UINT64), out_.U64LE(v); }
    void WriteKind(double v) { out_.U8(DOUBLE), out_.F64LE(v); }
    void WriteKind(const DateTime& v) { out_.U8(DATE), out_.U32LE(Dates::ToSeconds1980(v)); }
    void WriteKind(const Color& v) { out_.U8(COLOR), Colour(v); }
    void WriteKind(const Rect& v) {
        out_.U8(RECT), out_.F32LE(v.x), out_.F32LE(v.y), out_.F32LE(v.width), out_.F32LE(v.height);
    }
    void WriteKind(const Bounds& v) {
        out_.U8(BOUNDS_OR_QUATERNION), out_.U8(SUB_BOUNDS), Put(out_, v.center), Put(out_, v.size);
    }
    void WriteKind(const glm::quat& v) {
        out_.U8(BOUNDS_OR_QUATERNION), out_.U8(SUB_QUATERNION);
        out_.F32LE(v.x), out_.F32LE(v.y), out_.F32LE(v.z), out_.F32LE(v.w);
    }
    void WriteKind(const std::string& v) { String(v); }
    void WriteKind(const MapPtr& map) { WriteEntries(map); }
    void WriteKind(const ListPtr& list) {
        // A null list becomes the null tag, while an empty one is the single byte 0x80, so the two
        // stay distinct.
        if (!list || list->size() > MAX_COUNT) return out_.U8(NULL_TAG);
        Count(LIST, static_cast<uint32_t>(list->size()));
        Values(*list);
    }
    void WriteKind(const ArrayPtr<bool>& v) {
        WriteTyped(BOOL_ELEMENTS, v, [this](bool b) { out_.U8(b ? BOOL_TRUE_BYTE : BOOL_FALSE_BYTE); });
    }
    void WriteKind(const ArrayPtr<int32_t>& v) {
        // Each element carries its own tag and width, so elements differ in size and take at least
        // two bytes.
        WriteTyped(INT_ELEMENTS, v, [this](int32_t n) { Int(n); });
    }
    // No element code of their own: the descriptor, then each element as a value.
    void WriteKind(const ArrayPtr<glm::vec4>& v) {
        // 19 is also the descriptor byte of Vector4. Reader therefore lands in ReadDescribed,
        // collects the tagged elements and packs them with ToTyped.
        WriteTyped(VECTOR4, v, [this](const glm::vec4& e) { WriteKind(e); });
    }
    void WriteKind(const ArrayPtr<Color>& v) {
        WriteTyped(COLOR_ELEMENTS, v, [this](const Color& e) { Colour(e); });
    }
    // Only the first length goes in the head; further ones follow the rank code as ints. A 2 by 3
    // array is 0x62, 33, 7, 3, the element descriptor, then six values. Reader works out the
    // number of values from the lengths alone, so items must hold exactly their product.
    void WriteKind(const std::shared_ptr<ObjectArray>& array) {
        if (!array || array->lengths.empty() || array->lengths.size() > MAX_RANK || array->lengths[0] < 0)
            return out_.U8(NULL_TAG);
        Count(ARRAY, static_cast<uint32_t>(std::min<int32_t>(array->lengths[0], static_cast<int32_t>(MAX_COUNT))));
        if (array->lengths.size() > 1) {
            out_.U8(static_cast<uint8_t>(RANK_BASE + array->lengths.size()));
            for (size_t i = 1; i < array->lengths.size(); ++i)
                Int(array->lengths[i]);
            Descriptor(array->element);
        } else if (array->element.code == TypeCode::String) {
            out_.U8(STRING_ELEMENTS);
        } else if (array->element.code == TypeCode::Any || HasElementCode(array->element.code)) {
            // A descriptor would read as an element code here, so such arrays go out as arrays of any kind.
            out_.U8(ANY_ELEMENTS);
        } else {
            // For the remaining kinds the descriptor's first byte stands where an element code
            // would, and ReadArray hands it to ReadDescribed.
            Descriptor(array->element);
        }
        Values(array->items);
    }
    void WriteKind(const std::shared_ptr<Queue>& queue) {
        if (!queue || queue->items.size() > MAX_COUNT) return out_.U8(NULL_TAG);
        Count(ARRAY, static_cast<uint32_t>(queue->items.size()));
        out_.U8(QUEUE_ELEMENTS);
        Values(queue->items);
    }
    void WriteKind(const std::shared_ptr<Stack>& stack) {
        if (!stack || stack->items.size() > MAX_COUNT) return out_.U8(NULL_TAG);
        Count(ARRAY, static_cast<uint32_t>(stack->items.size()));
        out_.U8(STACK_ELEMENTS);
        Values(stack->items);
    }
    void WriteKind(const std::shared_ptr<Record>& record) {
        if (!record) return out_.U8(NULL_TAG);
        // Matched by address, not content: the same record met twice becomes a reference, while
        // two equal but separate records are both written in full.
        if (const auto found = usedObjects_.find(record.get()); found != usedObjects_.end()) {
            out_.U8(RECORD_REFERENCE);
            Int(found->second);
            return;
        }
        out_.U8(RECORD);
        String(record->module);
        String(record->className);
        Int(static_cast<int32_t>(record->fields.size()));
        for (const auto& [name, field] : record->fields) {
            String(name);
            Write(field);
        }
        // The id is given after the fields, so nested records get lower ids: an inner record takes
        // 0 and the outer one around it 1. ReadRecord appends to objects_ at the same point;
        // moving either alone would break references.
        usedObjects_.emplace(record.get(), static_cast<int32_t>(objectCounter_++));
    }

    uint32_t stringCounter_ = 0;
    uint32_t objectCounter_ = 0;
    // The keys are views into the strings of the tree being written, and the record map below
    // holds bare addresses. The tree must stay alive and unchanged until Run returns.
    std::unordered_map<std::string_view, uint32_t> usedStrings_;
    std::unordered_map<const Record*, int32_t> usedObjects_;
};

} // namespace

namespace {

class Reader : public Decoder<Reader> {
public:
    Reader(std::span<const uint8_t> bytes, std::span<const BinMsg::RecordClass> classes, uint64_t budget)
        : Decoder(bytes, HEADER_SIZE, budget), classes_(classes) {}

    Decoded Run() { return Finish(Read(0)); }

private:
    friend Decoder<Reader>;

    // The reverse of Writer's Count. With 0x11 in the low five bits and 0x2C next, the result is
    // (1 << 8) | 0x2C = 300.
    uint32_t Count(uint8_t head) {
        const uint32_t bits = head & 0x1F;
        if (bits < 0x10) return bits;
        if (bits < 0x18) return ((bits & 7) << 8) | in_.U8();
        // Each byte is read in its own statement because the operands of | have no fixed
        // evaluation order.
        const uint32_t b1 = in_.U8();
        const uint32_t b2 = in_.U8();
        if (bits < 0x1C) return ((bits & 3) << 16) | (b1 << 8) | b2;
        return ((bits & 3) << 24) | (b1 << 16) | (b2 << 8) | in_.U8();
    }

    // An int written as tag 7, 8 or 9 with its payload.
    int32_t SmallInt() {
        switch (in_.U8()) {
        case INT8U:
            return in_.U8();
        case INT16S:
            return static_cast<int16_t>(in_.U16LE());
        case INT32:
            return static_cast<int32_t>(in_.U32LE());
        default:
            in_.Fail("expected an int");
            return 0;
        }
    }

    // The position in strings_ is the id, so this test must match the one in Writer's String.
    // Callers pass the length in code units, the measure Writer used.
    void Remember(const std::string& text, size_t units) {
        if (units >= 1 && units <= MAX_SHARED_LENGTH && strings_.size() < MAX_STRING_IDS) strings_.push_back(text);
    }

    Value StringById(uint32_t id) {
        if (id >= strings_.size()) return in_.Fail("reference to a string id never given"), Value();
        // The copy is as large as the string it names, however short the reference.
        if (!Spend(strings_[id].size(), 1)) return {};
        return Value(strings_[id]);
    }

    Value ReadAscii(uint32_t count) {
        const auto bytes = in_.Bytes(count);
        if (!Spend(bytes.size(), 1)) return {};
        std::string text = AsciiText(bytes);
        Remember(text, text.size());
        return Value(std::move(text));
    }

    Value ReadUtf8(uint32_t count) {
        // Every unit takes at least one byte, so a count beyond the input is refused before the
        // reserve below allocates for it.
        if (!in_.CanHold(count, 1) || !Spend(count, MAX_UTF8_PER_UNIT)) return {};
        std::u16string units;
        units.reserve(count);
        for (uint32_t i = 0; i < count && !in_.Failed(); ++i) {
            const uint8_t lead = in_.U8();
            if (lead < 0x80) {
                units.push_back(lead);
            } else if (lead < 0xE0) {
                units.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | (in_.U8() & 0x3F)));
            } else {
                // The second byte needs a variable of its own: with two reads in one expression
                // the compiler could take them in either order.
                const uint8_t second = in_.U8();
                units.push_back(
                    static_cast<char16_t>(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (in_.U8() & 0x3F)));
            }
        }
        // A string cut short must not be remembered or returned.
        if (in_.Failed()) return {};
        std::string text = Utf::FromUtf16(units);
        // The unit count decides, not the size of the text: 200 letters of two UTF-8 bytes each
        // are 200 units but 400 bytes, and going by bytes would withhold an id that Writer gave.
        Remember(text, count);
        return Value(std::move(text));
    }

    // Takes a first byte the caller has already read, since in an array it arrives as the element
    // code. Array descriptors recurse for their element, and the depth check bounds that chain. An
    // empty optional means the caller must give up.
    std::optional<TypeDescriptor> ReadDescriptor(uint8_t first, int depth) {
        if (!Deeper(depth)) return std::nullopt;
        TypeDescriptor type;
        if (first == DESCRIPTOR_BOUNDS_OR_QUATERNION) {
            const uint8_t sub = in_.U8();
            if (sub > SUB_QUATERNION) return in_.Fail("unknown descriptor"), std::nullopt;
            type.code = sub == SUB_BOUNDS ? TypeCode::Bounds : TypeCode::Quaternion;
            return type;
        }
        if (first > DESCRIPTOR_ARRAY_BASE && first <= DESCRIPTOR_ARRAY_BASE + MAX_RANK) {
            type.code = TypeCode::Array;
            type.rank = first - DESCRIPTOR_ARRAY_BASE;
            auto element = ReadDescriptor(in_.U8(), depth + 1);
            if (!element) return std::nullopt;
            type.element = std::make_shared<const TypeDescriptor>(std::move(*element));
            return type;
        }
        for (const auto& entry : DESCRIPTOR_BYTES) {
            if (entry.byte != first) continue;
            type.code = entry.code;
            if (type.code == TypeCode::Record) {
                // Read may return any kind of value here, so both names are checked to be strings
                // before they are used.
                const Value module = Read(depth + 1);
                const Value className = Read(depth + 1);
                if (!module.Is<std::string>() || !className.Is<std::string>())
                    return in_.Fail("record descriptor without names"), std::nullopt;
                type.module = *module.If<std::string>();
                type.className = *className.If<std::string>();
            }
            return in_.Failed() ? std::nullopt : std::optional(type);
        }
        in_.Fail("unknown descriptor");
        return std::nullopt;
    }

    Value ReadMultiDimensional(uint32_t count, int rank, int depth) {
        auto array = std::make_shared<ObjectArray>();
        array->lengths = {static_cast<int32_t>(count)};
        // The element count saturates far above any input size; a later length of 0 still empties the array.
        constexpr uint64_t saturated = uint64_t{1} << 40;
        uint64_t total = count;
        for (int i = 1; i < rank; ++i) {
            const int32_t length = SmallInt();
            if (length < 0) return in_.Fail("negative count"), Value();
            array->lengths.push_back(length);
            const auto factor = static_cast<uint64_t>(length);
            // Comparing by division avoids overflow: 1000000 times 2000000 passes 2^40 and is held
            // there, which CanHold then measures against the input.
            total = factor == 0 ? 0 : (total > saturated / factor ? saturated : total * factor);
        }
        if (!in_.CanHold(total, 1)) return {};
        auto element = ReadDescriptor(in_.U8(), depth + 1);
        if (!element) return {};
        // The lengths are kept apart and the elements stay in one flat list, as Writer sent them.
        array->element = std::move(*element);
        if (!ReadItems(array->items, total, depth)) return {};
        return Value(std::move(array));
    }

    template <typename T>
    Value ToTyped(const List& items) {
        // The typed array exists beside the list it is copied from, so it is charged to the budget
        // before its memory is reserved.
        if (!SpendContainer(items.size(), sizeof(T))) return {};
        auto array = std::make_shared<Array<T>>();
        array->reserve(items.size());
        for (const auto& item : items) {
            const auto* v = item.If<T>();
            // A null among the elements also ends here, since a typed array has no place for it.
            if (!v) return in_.Fail("array holds another kind than it declares"), Value();
            array->push_back(*v);
        }
        return Value(std::move(array));
    }

    // Reads a one-dimensional array whose code is a descriptor byte. The descriptor comes once,
    // then each element as a complete value with its own tag.
    Value ReadDescribed(uint32_t count, uint8_t code, int depth) {
        auto element = ReadDescriptor(code, depth + 1);
        if (!element) return {};
        List items;
        if (!ReadItems(items, count, depth)) return {};
        // Element kinds that have a typed array of their own read back as one.
        if (element->code == TypeCode::Vector4) return ToTyped<glm::vec4>(items);
        // Reached through descriptor bytes 7 and 8; 9 is an element code and ReadArray handles it
        // directly.
        if (element->code == TypeCode::Int) return ToTyped<int32_t>(items);
        auto array = std::make_shared<ObjectArray>();
        array->element = std::move(*element);
        array->lengths = {static_cast<int32_t>(count)};
        array->items = std::move(items);
        return Value(std::move(array));
    }

    Value ReadArray(uint32_t count, int depth) {
        const uint8_t code = in_.U8();
        if (in_.Failed()) return {};
        switch (code) {
        case ANY_ELEMENTS:
        case STRING_ELEMENTS: {
            auto array = std::make_shared<ObjectArray>();
            array->element.code = code == ANY_ELEMENTS ? TypeCode::Any : TypeCode::String;
            array->lengths = {static_cast<int32_t>(count)};
            if (!ReadItems(array->items, count, depth)) return {};
            // Elements of a string array are ordinary values on the wire, so their kind is checked
            // after reading. Null is allowed beside strings.
            if (code == STRING_ELEMENTS)
                for (const auto& item : array->items)
                    if (!item.IsNull() && !item.Is<std::string>())
                        return in_.Fail("string array holds another kind"), Value();
            return Value(std::move(array));
        }
        case BOOL_ELEMENTS:
            // Writer uses 1 for true and 2 for false; any byte other than 1 reads as false.
            return ReadTyped<bool>(count, 1, [this] { return in_.U8() == BOOL_TRUE_BYTE; });
        case BYTE_ELEMENTS:
            return ReadBytes(count);
        case INT_ELEMENTS:
            // Two bytes is the least an int can take: its tag and one payload byte.
            return ReadTyped<int32_t>(count, 2, [this] { return SmallInt(); });
        case FLOAT_ELEMENTS:
            return ReadTyped<float>(count);
        case VECTOR2_ELEMENTS:
            return ReadTyped<glm::vec2>(count);
        case VECTOR3_ELEMENTS:
            return ReadTyped<glm::vec3>(count);
        case COLOR_ELEMENTS:
            return ReadTyped<Color>(count, 4, [this] { return ReadColor(); });
        case COLOR32_ELEMENTS:
            return ReadTyped<Color32>(count);
        // Codes 33 to 35, where subtracting RANK_BASE gives back ranks 2 to 4. Rank 1 has no code
        // of its own.
        case RANK_BASE + 2:
        case RANK_BASE + 3:
        case RANK_BASE + 4:
            return ReadMultiDimensional(count, code - RANK_BASE, depth);
        case QUEUE_ELEMENTS: {
            auto queue = std::make_shared<Queue>();
            if (!ReadItems(queue->items, count, depth)) return {};
            return Value(std::move(queue));
        }
        case STACK_ELEMENTS: {
            auto stack = std::make_shared<Stack>();
            if (!ReadItems(stack->items, count, depth)) return {};
            return Value(std::move(stack));
        }
        default:
            // These codes give null here; in ReadDescribed they would be an unknown descriptor and
            // so an error.
            if ((code >= 36 && code <= 38) || (code >= 41 && code <= 47)) return {};
            return ReadDescribed(count, code, depth);
        }
    }

    // Builds the record from the caller's class description, not from the message alone. The
    // message may name only fields the class has, in any order, and a field given twice keeps the
    // later value.
    Value ReadRecord(int depth) {
        const Value module = Read(depth + 1);
        const Value className = Read(depth + 1);
        const int32_t fieldCount = SmallInt();
        if (in_.Failed()) return {};
        if (!module.Is<std::string>() || !className.Is<std::string>()) return in_.Fail("record without names"), Value();
        // A field needs at least a byte for its name and one for its value, hence two bytes each.
        if (fieldCount < 0 || !in_.CanHold(static_cast<uint64_t>(fieldCount), 2))
            return in_.Fail("bad field count"), Value();
        const auto* type = FindClass(*module.If<std::string>(), *className.If<std::string>());
        if (!type) return in_.Fail("record of an unknown class"), Value();
        if (!SpendContainer(type->fields.size(), sizeof(std::pair<std::string, Value>))) return {};
        // Starts as a copy of the class's fields, so a field the message leaves out keeps the
        // value given there. The copy is charged to the budget first because its size comes from
        // the class, not the input.
        auto record = std::make_shared<Record>(Record{type->module, type->className, type->fields});
        for (int32_t i = 0; i < fieldCount && !in_.Failed(); ++i) {
            const Value name = Read(depth + 1);
            Value field = Read(depth + 1);
            if (in_.Failed()) return {};
            const auto* text = name.If<std::string>();
            auto found = text ? std::find_if(record->fields.begin(), record->fields.end(),
                                             [&](const auto& f) { return f.first == *text; })
                              : record->fields.end();
            if (found == record->fields.end()) return in_.Fail("record field the class does not have"), Value();
            found->second = std::move(field);
        }
        // Added only once complete, so a reference among a record's own fields cannot name that
        // record.
        objects_.push_back(record);
        return Value(std::move(record));
    }

    const BinMsg::RecordClass* FindClass(const std::string& module, const std::string& className) const {
        // Module and class name must both match, and the first match wins.
        for (const auto& type : classes_)
            if (type.module == module && type.className == className) return &type;
        return nullptr;
    }

    Color ReadColor() {
        // The channels are separate declarators so that they are read strictly in the order r, g,
        // b, with alpha last.
        const float r = in_.U8() / 255.0f, g = in_.U8() / 255.0f, b = in_.U8() / 255.0f;
        return {r, g, b, in_.U8() / 255.0f};
    }

    Value ReadTagged(uint8_t tag, int depth) {
        switch (tag) {
        case TRUE_TAG:
            return Value(true);
        case FALSE_TAG:
            return Value(false);
        case CHAR:
            return Value(static_cast<char16_t>(in_.U16LE()));
        case INT16:
            return Value(static_cast<int16_t>(in_.U16LE()));
        case UINT16:
            return Value(in_.U16LE());
        case INT8U:
            return Value(static_cast<int32_t>(in_.U8()));
        case INT16S:
            return Value(static_cast<int32_t>(static_cast<int16_t>(in_.U16LE())));
        case INT32:
            return Value(static_cast<int32_t>(in_.U32LE()));
        case UINT32_SHORT:
            return Value(static_cast<uint32_t>(in_.U16LE()));
        case UINT32:
            return Value(in_.U32LE());
        case LONG:
            return Value(static_cast<int64_t>(in_.U64LE()));
        case UINT64:
            return Value(in_.U64LE());
        case DOUBLE:
            return Value(in_.F64LE());
        case DATE:
            return Value(Dates::FromSeconds1980(in_.U32LE()));
        case COLOR:
            return Value(ReadColor());
        case RECT: {
            const float x = in_.F32LE(), y = in_.F32LE(), width = in_.F32LE();
            return Value(Rect{x, y, width, in_.F32LE()});
        }
        case BOUNDS_OR_QUATERNION: {
            const uint8_t sub = in_.U8();
            if (sub == SUB_BOUNDS) {
                const auto center = Get<glm::vec3>(in_);
                return Value(Bounds{center, Get<glm::vec3>(in_)});
            }
            if (sub == SUB_QUATERNION) {
                // The bytes are in the order x, y, z, w, while the glm constructor takes w first.
                const auto v = Get<glm::vec4>(in_);
                return Value(glm::quat(v.w, v.x, v.y, v.z));
            }
            return {};
        }
        case RECORD_REFERENCE: {
            const int32_t id = SmallInt();
            if (in_.Failed()) return {};
            if (id < 0 || static_cast<size_t>(id) >= objects_.size())
                return in_.Fail("reference to a record never given"), Value();
            // Hands out the same shared record, so identity survives the round trip and a change
            // through one place shows in the other.
            return Value(objects_[static_cast<size_t>(id)]);
        }
        case RECORD:
            return ReadRecord(depth);
        case LONG_STRING_REFERENCE: {
            const uint32_t low = in_.U8();
            const uint32_t high = in_.U8();
            if (in_.Failed()) return {};
            return StringById(low | (high << 8));
        }
        default:
            if (tag >= SHORT_STRING_REFERENCE) {
                const uint32_t low = in_.U8();
                if (in_.Failed()) return {};
                // 28 has its low two bits clear, so tag & 3 gives bits 8 and 9 of the id: tag 30
                // with 0x58 is id 600.
                return StringById(low | (static_cast<uint32_t>(tag & 3) << 8));
            }
            return ReadPlain(tag, Writer::VALUE_TAGS); // bytes, floats, vectors and colours; null and the unused tag
        }
    }

    // Every nested value comes through here, so the depth check covers all recursion. A head of
    // 0x83 is a list of 3; 0x71 followed by 0x2C is an array of 300.
    Value Read(int depth) {
        if (!Deeper(depth)) return {};
        const uint8_t head = in_.U8();
        if (in_.Failed()) return {};
        if (head < ASCII) return ReadTagged(head, depth);
        const uint32_t count = Count(head);
        if (in_.Failed()) return {};
        switch (head & 0xE0) {
        case ASCII:
            return ReadAscii(count);
        case UTF8:
            return ReadUtf8(count);
        case ARRAY:
            return ReadArray(count, depth);
        case LIST: {
            auto list = std::make_shared<List>();
            if (!ReadItems(*list, count, depth)) return {};
            return Value(std::move(list));
        }
        case MAP:
            return ReadEntries(count, depth);
        default: // the unused classes
            return {};
        }
    }

    // A view of the caller's classes, which must outlive the Reader.
    std::span<const BinMsg::RecordClass> classes_;
    std::vector<std::string> strings_;
    // The position is the record's id, so entries are only ever appended.
    std::vector<std::shared_ptr<Record>> objects_;
};

} // namespace

std::vector<uint8_t> BinMsg::Encode(const Value& value, size_t estimateSize) {
    return Writer(estimateSize).Run(value);
}

Decoded BinMsg::Decode(std::span<const uint8_t> bytes, std::span<const RecordClass> classes, uint64_t budget) {
    if (bytes.size() < MIN_MESSAGE) return {};
    // The Reader is built and run inside the callable, so the whole decode happens under
    // DecodeGuarded.
    return DecodeGuarded([&] { return Reader(bytes, classes, budget).Run(); });
}
