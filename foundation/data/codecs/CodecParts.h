#pragma once

#include "foundation/data/ByteReader.h"
#include "foundation/data/ByteWriter.h"
#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Decoded.h"
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>

// The parts that the binary formats share below their tag tables: vectors as little-endian floats, colours as four
// bytes, typed arrays of them, maps, budgeted reading and the reading of ASCII text. Each format keeps its own tags,
// heads and limits and hands them to these parts.
namespace DataTree::CodecParts {

// The element kinds that every binary format writes as they are, and the bytes each takes on the wire.
template <typename T>
constexpr uint64_t WIRE_BYTES = 0;
template <>
inline constexpr uint64_t WIRE_BYTES<uint8_t> = 1;
template <>
inline constexpr uint64_t WIRE_BYTES<float> = 4;
template <>
inline constexpr uint64_t WIRE_BYTES<glm::vec2> = 8;
template <>
inline constexpr uint64_t WIRE_BYTES<glm::vec3> = 12;
template <>
inline constexpr uint64_t WIRE_BYTES<glm::vec4> = 16;
template <>
inline constexpr uint64_t WIRE_BYTES<Color32> = 4;

template <typename T>
concept PlainElement = WIRE_BYTES<T> != 0;

// A format's tags for the plain element kinds, either as single values or as typed arrays; 0 for a kind that the
// format writes in another way or not at all.
struct PlainTags {
    uint8_t byte = 0, float32 = 0, vector2 = 0, vector3 = 0, vector4 = 0, colour32 = 0;

    template <PlainElement T>
    [[nodiscard]] constexpr uint8_t Of() const {
        if constexpr (std::same_as<T, uint8_t>) return byte;
        if constexpr (std::same_as<T, float>) return float32;
        if constexpr (std::same_as<T, glm::vec2>) return vector2;
        if constexpr (std::same_as<T, glm::vec3>) return vector3;
        if constexpr (std::same_as<T, glm::vec4>) return vector4;
        if constexpr (std::same_as<T, Color32>) return colour32;
    }
};

inline void Put(ByteWriter& out, uint8_t b) {
    out.U8(b);
}
inline void Put(ByteWriter& out, float f) {
    out.F32LE(f);
}
inline void Put(ByteWriter& out, const glm::vec2& v) {
    out.F32LE(v.x), out.F32LE(v.y);
}
inline void Put(ByteWriter& out, const glm::vec3& v) {
    out.F32LE(v.x), out.F32LE(v.y), out.F32LE(v.z);
}
inline void Put(ByteWriter& out, const glm::vec4& v) {
    out.F32LE(v.x), out.F32LE(v.y), out.F32LE(v.z), out.F32LE(v.w);
}
inline void Put(ByteWriter& out, const Color32& c) {
    out.U8(c.r), out.U8(c.g), out.U8(c.b), out.U8(c.a);
}

// Reads one element as Put writes it; zeros once the reader has failed.
template <PlainElement T>
T Get(ByteReader& in) {
    if constexpr (std::same_as<T, uint8_t>) {
        return in.U8();
    } else if constexpr (std::same_as<T, float>) {
        return in.F32LE();
    } else if constexpr (std::same_as<T, glm::vec2>) {
        const float x = in.F32LE();
        return {x, in.F32LE()};
    } else if constexpr (std::same_as<T, glm::vec3>) {
        const float x = in.F32LE(), y = in.F32LE();
        return {x, y, in.F32LE()};
    } else if constexpr (std::same_as<T, glm::vec4>) {
        const float x = in.F32LE(), y = in.F32LE(), z = in.F32LE();
        return {x, y, z, in.F32LE()};
    } else {
        const uint8_t r = in.U8(), g = in.U8(), b = in.U8();
        return {r, g, b, in.U8()};
    }
}

// Text the formats mark as ASCII: a byte of 0x80 or more, which ASCII does not have, becomes '?', so that the text
// is valid UTF-8 whatever the writer put there.
inline void MakeAscii(std::string& text) {
    for (char& c : text)
        if (static_cast<uint8_t>(c) >= 0x80) c = '?';
}
inline std::string AsciiText(std::span<const uint8_t> bytes) {
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    MakeAscii(text);
    return text;
}

// The writing half. Format derives from it, befriends it and gives NULL_TAG, MAX_MAP_COUNT and the members
// WriteKind(kind) for each kind it writes, MapHead(count), String(text) and Int(n). A format with typed arrays gives
// MAX_ARRAY_COUNT and ArrayHead(tag, count) too; one that writes plain kinds by its tables gives VALUE_TAGS and
// ARRAY_TAGS and takes in the WriteKind below with `using Encoder::WriteKind`.
template <typename Format>
class Encoder {
    friend Format;
    explicit Encoder(size_t initialCapacity) : out_(initialCapacity) {}

protected:
    void Write(const Value& value) {
        std::visit([this](const auto& v) { Self().WriteKind(v); }, value.Raw());
    }

    // A single value of a plain kind, after its tag in the format's table.
    template <PlainElement T>
        requires(Format::VALUE_TAGS.template Of<T>() != 0)
    void WriteKind(const T& value) {
        out_.U8(Format::VALUE_TAGS.template Of<T>());
        Put(out_, value);
    }
    // A typed array of a plain element kind, with its tag in the format's table.
    template <PlainElement T>
        requires(Format::ARRAY_TAGS.template Of<T>() != 0)
    void WriteKind(const ArrayPtr<T>& array) {
        WriteTyped(Format::ARRAY_TAGS.template Of<T>(), array, [this](const T& item) { Put(out_, item); });
    }

    // Writes the head of a typed array with the tag of its element kind and returns true; writes null instead and
    // returns false when there is no array or it holds more than the format can count.
    template <typename T>
    bool TypedStart(uint8_t tag, const ArrayPtr<T>& array) {
        if (!array || array->size() > Format::MAX_ARRAY_COUNT) {
            out_.U8(Format::NULL_TAG);
            return false;
        }
        Self().ArrayHead(tag, static_cast<uint32_t>(array->size()));
        return true;
    }

    // A typed array, each element as element(item) writes it.
    template <typename T, typename Element>
    void WriteTyped(uint8_t tag, const ArrayPtr<T>& array, Element&& element) {
        if (!TypedStart(tag, array)) return;
        for (const auto& item : *array)
            element(item);
    }

    // A map: its head, then each key (a string or an int) followed by its value, in the map's order.
    void WriteEntries(const MapPtr& map) {
        if (!map || map->Size() > Format::MAX_MAP_COUNT) return out_.U8(Format::NULL_TAG);
        Self().MapHead(static_cast<uint32_t>(map->Size()));
        for (const auto& [key, item] : *map) {
            if (const auto* text = key.String())
                Self().String(*text);
            else
                Self().Int(key.Int());
            Write(item);
        }
    }

    ByteWriter out_;

private:
    Format& Self() { return static_cast<Format&>(*this); }
};

// The reading half, over one bounds-checked reader and one memory budget for the whole decode. Format derives from
// it, befriends it and gives the member Read(depth), which reads one value of any kind; it may name null map keys in
// its failures with a reason of its own (nullKeyReason_).
template <typename Format>
class Decoder {
    friend Format;
    Decoder(std::span<const uint8_t> bytes, size_t start, uint64_t budget) : in_(bytes, start), budget_(budget) {}

protected:
    static constexpr const char* BAD_KEY_REASON = "map key is neither a string nor an int";

    // The decoded value, or the reader's first failure and no value.
    Decoded Finish(Value value) const {
        if (in_.Failed()) return Decoded::Failure(in_.Reason(), in_.FailedAt());
        return {std::move(value), std::nullopt};
    }

    bool Deeper(int depth) { return depth <= MAX_NESTING || in_.Fail("nesting too deep"); }

    // Takes decoded memory from the budget before it is reserved or copied; fails the decode when it is spent.
    bool Spend(uint64_t count, uint64_t bytesEach) {
        return budget_.Spend(count, bytesEach) || in_.Fail(DecodeBudget::SPENT_REASON);
    }
    bool SpendContainer(uint64_t count, uint64_t bytesEach) {
        return Spend(1, DecodeBudget::CONTAINER_BYTES) && Spend(count, bytesEach);
    }

    // A single value of the plain kind that tag stands for in tags; null, reading nothing, for any other tag.
    Value ReadPlain(uint8_t tag, const PlainTags& tags) {
        if (tag == 0) return {};
        if (tag == tags.byte) return Value(Get<uint8_t>(in_));
        if (tag == tags.float32) return Value(Get<float>(in_));
        if (tag == tags.vector2) return Value(Get<glm::vec2>(in_));
        if (tag == tags.vector3) return Value(Get<glm::vec3>(in_));
        if (tag == tags.vector4) return Value(Get<glm::vec4>(in_));
        if (tag == tags.colour32) return Value(Get<Color32>(in_));
        return {};
    }

    // A typed array of count elements, each read by element() from at least elementBytes of input.
    template <typename T, typename Element>
    Value ReadTyped(uint64_t count, uint64_t elementBytes, Element&& element) {
        if (!in_.CanHold(count, elementBytes) || !SpendContainer(count, sizeof(T))) return {};
        auto array = std::make_shared<Array<T>>();
        array->reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count && !in_.Failed(); ++i)
            array->push_back(element());
        return Value(std::move(array));
    }
    template <PlainElement T>
    Value ReadTyped(uint64_t count) {
        return ReadTyped<T>(count, WIRE_BYTES<T>, [this] { return Get<T>(in_); });
    }
    // Bytes are copied at once rather than one by one.
    Value ReadBytes(uint64_t count) {
        const auto bytes = in_.Bytes(count);
        if (in_.Failed() || !SpendContainer(count, 1)) return {};
        return Value(std::make_shared<Array<uint8_t>>(bytes.begin(), bytes.end()));
    }

    // count values read one level deeper into items.
    bool ReadItems(List& items, uint64_t count, int depth) {
        if (!in_.CanHold(count, 1) || !SpendContainer(count, DecodeBudget::VALUE_BYTES)) return false;
        items.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count && !in_.Failed(); ++i)
            items.push_back(Self().Read(depth + 1));
        return !in_.Failed();
    }

    // One key and its value, read one level deeper. A later duplicate key replaces the earlier value; a key that is
    // neither a string nor an int fails the decode, with nullKeyReason_ when it is null.
    bool ReadEntry(DataTree::Map& map, int depth) {
        Value key = Self().Read(depth + 1);
        Value item = Self().Read(depth + 1);
        if (in_.Failed()) return false;
        if (auto* text = key.If<std::string>())
            map.Set(Key(std::move(*text)), std::move(item));
        else if (const auto* number = key.If<int32_t>())
            map.Set(Key(*number), std::move(item));
        else
            return in_.Fail(key.IsNull() ? nullKeyReason_ : BAD_KEY_REASON);
        return true;
    }
    Value ReadEntries(uint64_t count, int depth) {
        if (!in_.CanHold(count, 2) || !SpendContainer(count, DecodeBudget::MAP_ENTRY_BYTES)) return {};
        auto map = std::make_shared<DataTree::Map>();
        map->Reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count && ReadEntry(*map, depth); ++i) {
        }
        return Value(std::move(map));
    }

    ByteReader in_;
    DecodeBudget budget_;
    const char* nullKeyReason_ = BAD_KEY_REASON;

private:
    Format& Self() { return static_cast<Format&>(*this); }
};

} // namespace DataTree::CodecParts
