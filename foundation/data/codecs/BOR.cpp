#include "foundation/data/codecs/BOR.h"

#include "foundation/data/ByteReader.h"
#include "foundation/data/ByteWriter.h"
#include "foundation/data/DateConversion.h"
#include "foundation/data/Map.h"
#include "foundation/data/Utf.h"

#include <array>
#include <string_view>

using namespace DataTree;

namespace {

constexpr size_t INITIAL_CAPACITY = 6400;
constexpr size_t RING_SIZE = 256;
constexpr size_t RING_MIN_LENGTH = 2;
constexpr size_t RING_MAX_LENGTH = 63;
constexpr uint32_t MAX_COMPACT_COUNT = 0x3FFFFF;

enum Class : uint8_t {
    POSITIVE = 0x00,
    NEGATIVE = 0x20,
    ASCII = 0x40,
    UTF8 = 0x60,
    REFERENCE = 0x80,
    LIST = 0xA0,
    MAP = 0xC0,
    EXTENDED = 0xE0,
};

enum Tag : uint8_t {
    DATE = 0xE3,
    VECTOR2 = 0xE4,
    VECTOR3 = 0xE5,
    VECTOR4 = 0xE6,
    COLOR32 = 0xE7,
    BOOL_ARRAY = 0xE8,
    BYTE_ARRAY = 0xE9,
    INT_ARRAY = 0xEA,
    FLOAT_ARRAY = 0xEB,
    VECTOR2_ARRAY = 0xEC,
    VECTOR3_ARRAY = 0xED,
    VECTOR4_ARRAY = 0xEE,
    COLOR32_ARRAY = 0xEF,
    NULL_TAG = 0xF8,
    FALSE_TAG = 0xF9,
    TRUE_TAG = 0xFA,
    FLOAT = 0xFE,
    DOUBLE = 0xFF,
};

constexpr uint8_t ARG_1_BYTE = 28;
constexpr uint8_t ARG_2_BYTES = 29;
constexpr uint8_t ARG_4_BYTES = 30;
constexpr uint8_t ARG_INLINE_MAX = 27;

class Writer {
public:
    std::vector<uint8_t> Run(const Value& value) {
        out_.U8(0x00);
        Write(value);
        return out_.Take();
    }

private:
    void Head(uint8_t cls, uint32_t argument) {
        if (argument <= ARG_INLINE_MAX) {
            out_.U8(static_cast<uint8_t>(cls | argument));
        } else if (argument <= 0xFF) {
            out_.U8(cls | ARG_1_BYTE);
            out_.U8(static_cast<uint8_t>(argument));
        } else if (argument <= 0xFFFF) {
            out_.U8(cls | ARG_2_BYTES);
            out_.U16LE(static_cast<uint16_t>(argument));
        } else {
            out_.U8(cls | ARG_4_BYTES);
            out_.U32LE(argument);
        }
    }

    void Int(int32_t n) {
        if (n >= 0)
            Head(POSITIVE, static_cast<uint32_t>(n));
        else
            Head(NEGATIVE, ~static_cast<uint32_t>(n));
    }

    void CompactCount(uint32_t count) {
        if (count < 0x80) {
            out_.U8(static_cast<uint8_t>(count));
        } else if (count < 0x4000) {
            out_.U8(static_cast<uint8_t>(0x80 | (count >> 8)));
            out_.U8(static_cast<uint8_t>(count & 0xFF));
        } else {
            out_.U8(static_cast<uint8_t>(0xC0 | (count >> 16)));
            out_.U8(static_cast<uint8_t>((count >> 8) & 0xFF));
            out_.U8(static_cast<uint8_t>(count & 0xFF));
        }
    }

    void String(const std::string& text) {
        const bool ascii = Utf::IsAscii(text);
        const size_t length = ascii ? text.size() : Utf::Utf16Length(text);
        const bool ringable = length >= RING_MIN_LENGTH && length <= RING_MAX_LENGTH;
        if (ringable && WriteReference(text)) return;
        if (ascii) {
            Head(ASCII, static_cast<uint32_t>(length));
            out_.Text(text);
        } else {
            WriteUtf8(text, length);
        }
        if (ringable) {
            ring_[ringIndex_] = text;
            ringIndex_ = (ringIndex_ + 1) % RING_SIZE;
        }
    }

    bool WriteReference(std::string_view text) {
        for (size_t distance = 1; distance < RING_SIZE; ++distance) {
            const auto& slot = ring_[(ringIndex_ + RING_SIZE - distance) % RING_SIZE];
            if (!slot) return false;
            if (*slot == text) {
                Head(REFERENCE, static_cast<uint32_t>(distance));
                return true;
            }
        }
        return false;
    }

    // The head's width is chosen for the most the text can take (three bytes per code unit, counted as four), and
    // the real byte count filled in afterwards in that width.
    void WriteUtf8(const std::string& text, size_t length) {
        const uint64_t most = 4 * static_cast<uint64_t>(length);
        const size_t head = out_.Size();
        unsigned width = 0;
        if (most <= ARG_INLINE_MAX) {
            out_.U8(UTF8);
        } else if (most <= 0xFF) {
            out_.U8(UTF8 | ARG_1_BYTE), width = 1;
        } else if (most <= 0xFFFF) {
            out_.U8(UTF8 | ARG_2_BYTES), width = 2;
        } else {
            out_.U8(UTF8 | ARG_4_BYTES), width = 4;
        }
        out_.LE(0, width);
        const size_t start = out_.Size();
        Utf::ForEachUtf16Unit(text, [&](char16_t unit) { Utf::PutCodeUnit(out_, unit); });
        const size_t count = out_.Size() - start;
        if (width == 0)
            out_.Patch(head, static_cast<uint8_t>(UTF8 | count));
        else
            out_.PatchLE(head + 1, count, width);
    }

    void Date(const DateTime& date) { out_.U32LE(Dates::ToSeconds1980(date)); }

    template <typename T, typename F>
    void TypedArray(uint8_t tag, const ArrayPtr<T>& array, F&& element) {
        if (!array || array->size() > MAX_COMPACT_COUNT) {
            out_.U8(NULL_TAG);
            return;
        }
        out_.U8(tag);
        CompactCount(static_cast<uint32_t>(array->size()));
        for (const auto& item : *array)
            element(item);
    }

    void BoolArray(const ArrayPtr<bool>& array) {
        if (!array || array->size() > MAX_COMPACT_COUNT) {
            out_.U8(NULL_TAG);
            return;
        }
        out_.U8(BOOL_ARRAY);
        CompactCount(static_cast<uint32_t>(array->size()));
        uint8_t bits = 0;
        for (size_t i = 0; i < array->size(); ++i) {
            if ((*array)[i]) bits |= static_cast<uint8_t>(0x80 >> (i % 8));
            if (i % 8 == 7) out_.U8(bits), bits = 0;
        }
        if (array->size() % 8 != 0) out_.U8(bits);
    }

    void Vec(const glm::vec2& v) { out_.F32LE(v.x), out_.F32LE(v.y); }
    void Vec(const glm::vec3& v) { out_.F32LE(v.x), out_.F32LE(v.y), out_.F32LE(v.z); }
    void Vec(const glm::vec4& v) { out_.F32LE(v.x), out_.F32LE(v.y), out_.F32LE(v.z), out_.F32LE(v.w); }
    void Colour(const Color32& c) { out_.U8(c.r), out_.U8(c.g), out_.U8(c.b), out_.U8(c.a); }

    void Write(const Value& value) {
        std::visit([this](const auto& v) { WriteKind(v); }, value.Raw());
    }

    void WriteKind(const std::monostate&) { out_.U8(NULL_TAG); }
    void WriteKind(const std::string& v) { String(v); }
    void WriteKind(int32_t v) { Int(v); }
    void WriteKind(bool v) { out_.U8(v ? TRUE_TAG : FALSE_TAG); }
    void WriteKind(float v) { out_.U8(FLOAT), out_.F32LE(v); }
    void WriteKind(double v) { out_.U8(DOUBLE), out_.F64LE(v); }
    void WriteKind(const glm::vec2& v) { out_.U8(VECTOR2), Vec(v); }
    void WriteKind(const glm::vec3& v) { out_.U8(VECTOR3), Vec(v); }
    void WriteKind(const glm::vec4& v) { out_.U8(VECTOR4), Vec(v); }
    void WriteKind(const Color32& v) { out_.U8(COLOR32), Colour(v); }
    void WriteKind(const DateTime& v) { out_.U8(DATE), Date(v); }
    void WriteKind(const MapPtr& map) {
        if (!map) return out_.U8(NULL_TAG);
        Head(MAP, static_cast<uint32_t>(map->Size()));
        for (const auto& [key, item] : *map) {
            if (const auto* text = key.String())
                String(*text);
            else
                Int(key.Int());
            Write(item);
        }
    }
    void WriteKind(const ListPtr& list) {
        if (!list) return out_.U8(NULL_TAG);
        Head(LIST, static_cast<uint32_t>(list->size()));
        for (const auto& item : *list)
            Write(item);
    }
    void WriteKind(const ArrayPtr<bool>& v) { BoolArray(v); }
    void WriteKind(const ArrayPtr<uint8_t>& v) {
        TypedArray(BYTE_ARRAY, v, [this](uint8_t b) { out_.U8(b); });
    }
    void WriteKind(const ArrayPtr<int32_t>& v) {
        TypedArray(INT_ARRAY, v, [this](int32_t n) { Int(n); });
    }
    void WriteKind(const ArrayPtr<float>& v) {
        TypedArray(FLOAT_ARRAY, v, [this](float f) { out_.F32LE(f); });
    }
    void WriteKind(const ArrayPtr<glm::vec2>& v) {
        TypedArray(VECTOR2_ARRAY, v, [this](const glm::vec2& e) { Vec(e); });
    }
    void WriteKind(const ArrayPtr<glm::vec3>& v) {
        TypedArray(VECTOR3_ARRAY, v, [this](const glm::vec3& e) { Vec(e); });
    }
    void WriteKind(const ArrayPtr<glm::vec4>& v) {
        TypedArray(VECTOR4_ARRAY, v, [this](const glm::vec4& e) { Vec(e); });
    }
    void WriteKind(const ArrayPtr<Color32>& v) {
        TypedArray(COLOR32_ARRAY, v, [this](const Color32& e) { Colour(e); });
    }
    // A string array is written as a list of strings; its missing elements as null.
    void WriteKind(const std::shared_ptr<ObjectArray>& array) {
        if (!array || array->element.code != TypeCode::String || array->lengths.size() != 1) return out_.U8(NULL_TAG);
        Head(LIST, static_cast<uint32_t>(array->items.size()));
        for (const auto& item : array->items) {
            if (const auto* text = item.If<std::string>())
                String(*text);
            else
                out_.U8(NULL_TAG);
        }
    }
    template <typename T>
    void WriteKind(const T&) {
        out_.U8(NULL_TAG);
    }

    ByteWriter out_{INITIAL_CAPACITY};
    std::array<std::optional<std::string_view>, RING_SIZE> ring_{};
    size_t ringIndex_ = 0;
};

class Reader {
public:
    Reader(std::span<const uint8_t> bytes, uint64_t budget) : in_(bytes, 1), budget_(budget) {}

    Decoded Run() {
        Value value = Read(0);
        if (in_.Failed()) return Decoded::Failure(in_.Reason(), in_.FailedAt());
        return {std::move(value), std::nullopt};
    }

private:
    // The argument as a 32-bit signed number; an eight-byte argument keeps its low 32 bits.
    int32_t Argument(uint8_t field) {
        if (field <= ARG_INLINE_MAX) return field;
        switch (field) {
        case ARG_1_BYTE:
            return in_.U8();
        case ARG_2_BYTES:
            return in_.U16LE();
        case ARG_4_BYTES:
            return static_cast<int32_t>(in_.U32LE());
        default: // eight bytes
            return static_cast<int32_t>(static_cast<uint32_t>(in_.U64LE()));
        }
    }

    // A count or length: never negative, and never more items of minBytes each than the input has left.
    bool Count(int32_t count, uint64_t minBytes) {
        if (count < 0) return in_.Fail("negative count");
        return in_.CanHold(static_cast<uint64_t>(count), minBytes);
    }

    // Takes decoded memory from the budget before it is reserved or copied; fails the decode when it is spent.
    bool Spend(uint64_t count, uint64_t bytesEach) {
        return budget_.Spend(count, bytesEach) || in_.Fail(DecodeBudget::SPENT_REASON);
    }
    bool SpendContainer(uint64_t count, uint64_t bytesEach) {
        return Spend(1, DecodeBudget::CONTAINER_BYTES) && Spend(count, bytesEach);
    }

    uint32_t CompactCount() {
        const uint8_t b0 = in_.U8();
        if (b0 < 0x80) return b0;
        if (b0 < 0xC0) return (static_cast<uint32_t>(b0 & 0x3F) << 8) | in_.U8();
        const uint32_t b1 = in_.U8();
        const uint32_t b2 = in_.U8();
        return (static_cast<uint32_t>(b0 & 0x3F) << 16) | (b1 << 8) | b2;
    }

    void Remember(const std::string& text) {
        const size_t length = Utf::IsAscii(text) ? text.size() : Utf::Utf16Length(text);
        if (length < RING_MIN_LENGTH || length > RING_MAX_LENGTH) return;
        ring_[ringIndex_] = text;
        used_[ringIndex_] = true;
        ringIndex_ = (ringIndex_ + 1) % RING_SIZE;
    }

    Value ReadString(uint8_t cls, int32_t count) {
        if (!Count(count, 1) || !Spend(static_cast<uint64_t>(count), 1)) return {};
        const auto bytes = in_.Bytes(static_cast<uint64_t>(count));
        std::string text;
        if (cls == ASCII) {
            text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            for (char& c : text)
                if (static_cast<uint8_t>(c) >= 0x80) c = '?';
        } else {
            text = Utf::FromUtf8Bytes(bytes);
        }
        Remember(text);
        return Value(std::move(text));
    }

    Value ReadList(int32_t count, int depth) {
        if (!Count(count, 1) || !SpendContainer(static_cast<uint64_t>(count), DecodeBudget::VALUE_BYTES)) return {};
        auto list = std::make_shared<List>();
        list->reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count && !in_.Failed(); ++i)
            list->push_back(Read(depth + 1));
        return Value(std::move(list));
    }

    Value ReadMap(int32_t count, int depth) {
        if (!Count(count, 2) || !SpendContainer(static_cast<uint64_t>(count), DecodeBudget::MAP_ENTRY_BYTES)) return {};
        auto map = std::make_shared<Map>();
        map->Reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count && !in_.Failed(); ++i) {
            Value key = Read(depth + 1);
            Value item = Read(depth + 1);
            if (in_.Failed()) break;
            if (auto* text = key.If<std::string>())
                map->Set(Key(std::move(*text)), std::move(item));
            else if (const auto* number = key.If<int32_t>())
                map->Set(Key(*number), std::move(item));
            else
                in_.Fail(key.IsNull() ? "map key is null" : "map key is neither a string nor an int");
        }
        return Value(std::move(map));
    }

    template <typename T, typename F>
    Value ReadTypedArray(uint64_t elementBytes, F&& element) {
        const uint32_t count = CompactCount();
        if (!in_.CanHold(count, elementBytes) || !SpendContainer(count, sizeof(T))) return {};
        auto array = std::make_shared<Array<T>>();
        array->reserve(count);
        for (uint32_t i = 0; i < count && !in_.Failed(); ++i)
            array->push_back(element());
        return Value(std::move(array));
    }

    Value ReadBoolArray() {
        const uint32_t count = CompactCount();
        const uint64_t byteCount = (static_cast<uint64_t>(count) + 7) / 8;
        if (!in_.CanHold(byteCount, 1) || !SpendContainer(byteCount, 1)) return {};
        const auto bits = in_.Bytes(byteCount);
        auto array = std::make_shared<Array<bool>>(count);
        for (uint32_t i = 0; i < count; ++i)
            (*array)[i] = (bits[i / 8] & (0x80 >> (i % 8))) != 0;
        return Value(std::move(array));
    }

    int32_t ReadIntElement() {
        const uint8_t head = in_.U8();
        const auto cls = static_cast<uint8_t>(head & 0xE0);
        if (cls != POSITIVE && cls != NEGATIVE) {
            in_.Fail("int array element is not an integer");
            return 0;
        }
        const int32_t argument = Argument(head & 0x1F);
        return cls == NEGATIVE ? static_cast<int32_t>(~static_cast<uint32_t>(argument)) : argument;
    }

    glm::vec2 Vec2() { return {in_.F32LE(), in_.F32LE()}; }
    glm::vec3 Vec3() {
        const float x = in_.F32LE(), y = in_.F32LE();
        return {x, y, in_.F32LE()};
    }
    glm::vec4 Vec4() {
        const float x = in_.F32LE(), y = in_.F32LE(), z = in_.F32LE();
        return {x, y, z, in_.F32LE()};
    }
    Color32 Colour() {
        const uint8_t r = in_.U8(), g = in_.U8(), b = in_.U8();
        return {r, g, b, in_.U8()};
    }

    Value ReadExtended(uint8_t tag) {
        switch (tag) {
        case DATE:
            return Value(Dates::FromSeconds1980(in_.U32LE()));
        case VECTOR2:
            return Value(Vec2());
        case VECTOR3:
            return Value(Vec3());
        case VECTOR4:
            return Value(Vec4());
        case COLOR32:
            return Value(Colour());
        case BOOL_ARRAY:
            return ReadBoolArray();
        case BYTE_ARRAY: {
            const uint32_t count = CompactCount();
            const auto bytes = in_.Bytes(count);
            if (in_.Failed() || !SpendContainer(count, 1)) return {};
            return Value(std::make_shared<Array<uint8_t>>(bytes.begin(), bytes.end()));
        }
        case INT_ARRAY:
            return ReadTypedArray<int32_t>(1, [this] { return ReadIntElement(); });
        case FLOAT_ARRAY:
            return ReadTypedArray<float>(4, [this] { return in_.F32LE(); });
        case VECTOR2_ARRAY:
            return ReadTypedArray<glm::vec2>(8, [this] { return Vec2(); });
        case VECTOR3_ARRAY:
            return ReadTypedArray<glm::vec3>(12, [this] { return Vec3(); });
        case VECTOR4_ARRAY:
            return ReadTypedArray<glm::vec4>(16, [this] { return Vec4(); });
        case COLOR32_ARRAY:
            return ReadTypedArray<Color32>(4, [this] { return Colour(); });
        case FALSE_TAG:
            return Value(false);
        case TRUE_TAG:
            return Value(true);
        case FLOAT:
            return Value(in_.F32LE());
        case DOUBLE:
            return Value(in_.F64LE());
        default: // null, and every tag without a meaning
            return {};
        }
    }

    Value Read(int depth) {
        if (depth > MAX_NESTING) {
            in_.Fail("nesting too deep");
            return {};
        }
        const uint8_t head = in_.U8();
        if (in_.Failed()) return {};
        if (head >= EXTENDED) return ReadExtended(head);
        const auto cls = static_cast<uint8_t>(head & 0xE0);
        const int32_t argument = Argument(head & 0x1F);
        if (in_.Failed()) return {};
        switch (cls) {
        case POSITIVE:
            return Value(argument);
        case NEGATIVE:
            return Value(static_cast<int32_t>(~static_cast<uint32_t>(argument)));
        case ASCII:
        case UTF8:
            return ReadString(cls, argument);
        case REFERENCE: {
            const auto slot =
                static_cast<size_t>(ringIndex_ + RING_SIZE * 2 - (static_cast<uint32_t>(argument) % RING_SIZE)) %
                RING_SIZE;
            if (!used_[slot]) return {};
            // The copy is as large as the string it names, however short the reference.
            if (!Spend(ring_[slot].size(), 1)) return {};
            return Value(ring_[slot]);
        }
        case LIST:
            return ReadList(argument, depth);
        default:
            return ReadMap(argument, depth);
        }
    }

    ByteReader in_;
    DecodeBudget budget_;
    std::array<std::string, RING_SIZE> ring_;
    std::array<bool, RING_SIZE> used_{};
    size_t ringIndex_ = 0;
};

} // namespace

std::vector<uint8_t> BOR::Encode(const Value& value) {
    return Writer().Run(value);
}

Decoded BOR::Decode(std::span<const uint8_t> bytes, uint64_t budget) {
    if (bytes.empty()) return {};
    return DecodeGuarded([&] { return Reader(bytes, budget).Run(); });
}
