#include "foundation/data/codecs/CBOR.h"

#include "foundation/data/Utf.h"
#include "foundation/data/codecs/CodecParts.h"

#include <array>
#include <cmath>
#include <optional>

using namespace DataTree;
using namespace DataTree::CodecParts;

namespace {

constexpr size_t INITIAL_CAPACITY = 6144;
constexpr size_t RING_SIZE = 256;
constexpr size_t RING_MIN_LENGTH = 2;
constexpr size_t RING_MAX_LENGTH = 63;
constexpr uint8_t SHORT_REFERENCE_MAX = 19;
constexpr uint8_t SHORT_REFERENCE = 0xE0;
constexpr uint8_t LONG_REFERENCE = 0xF8;
constexpr uint8_t BREAK = 0xFF;

enum Major : uint8_t {
    UNSIGNED = 0,
    NEGATIVE = 1,
    BYTES = 2,
    TEXT = 3,
    ARRAY = 4,
    MAP = 5,
    TAG = 6,
    SIMPLE = 7,
};

constexpr uint8_t AI_1_BYTE = 24;
constexpr uint8_t AI_2_BYTES = 25;
constexpr uint8_t AI_4_BYTES = 26;
constexpr uint8_t AI_8_BYTES = 27;
constexpr uint8_t AI_INDEFINITE = 31;
constexpr uint8_t SIMPLE_FALSE = 0xF4;
constexpr uint8_t SIMPLE_TRUE = 0xF5;
constexpr uint8_t SIMPLE_NULL = 0xF6;
constexpr uint8_t FLOAT32 = 0xFA;
constexpr uint8_t FLOAT64 = 0xFB;

class Writer : public Encoder<Writer> {
public:
    static constexpr uint8_t NULL_TAG = SIMPLE_NULL;
    static constexpr uint32_t MAX_MAP_COUNT = UINT32_MAX;

    explicit Writer(bool references) : Encoder(INITIAL_CAPACITY), references_(references) {}

    std::vector<uint8_t> Run(const Value& value) {
        Write(value);
        return out_.Take();
    }

private:
    friend Encoder<Writer>;

    void Head(uint8_t major, uint64_t argument) {
        const auto top = static_cast<uint8_t>(major << 5);
        if (argument < AI_1_BYTE) {
            out_.U8(static_cast<uint8_t>(top | argument));
        } else if (argument <= 0xFF) {
            out_.U8(top | AI_1_BYTE), out_.U8(static_cast<uint8_t>(argument));
        } else if (argument <= 0xFFFF) {
            out_.U8(top | AI_2_BYTES), out_.U16BE(static_cast<uint16_t>(argument));
        } else if (argument <= 0xFFFFFFFF) {
            out_.U8(top | AI_4_BYTES), out_.U32BE(static_cast<uint32_t>(argument));
        } else {
            out_.U8(top | AI_8_BYTES), out_.U64BE(argument);
        }
    }

    bool WriteReference(std::string_view text) {
        for (size_t distance = 1; distance < RING_SIZE; ++distance) {
            const auto& slot = ring_[(ringIndex_ + RING_SIZE - distance) % RING_SIZE];
            if (!slot) return false;
            if (*slot != text) continue;
            if (distance <= SHORT_REFERENCE_MAX) {
                out_.U8(static_cast<uint8_t>(SHORT_REFERENCE + distance));
            } else {
                out_.U8(LONG_REFERENCE);
                out_.U8(static_cast<uint8_t>(distance));
            }
            return true;
        }
        return false;
    }

    void String(const std::string& text) {
        const bool ascii = Utf::IsAscii(text);
        const size_t length = ascii ? text.size() : Utf::Utf16Length(text);
        const bool ringable = length >= RING_MIN_LENGTH && length <= RING_MAX_LENGTH;
        if (ringable && WriteReference(text)) return;
        Head(ascii ? BYTES : TEXT, text.size());
        out_.Text(text);
        if (ringable && references_ && ascii) {
            ring_[ringIndex_] = text;
            ringIndex_ = (ringIndex_ + 1) % RING_SIZE;
        }
    }

    void MapHead(uint32_t count) { Head(MAP, count); }
    void Int(int32_t n) {
        if (n >= 0)
            Head(UNSIGNED, static_cast<uint64_t>(n));
        else
            Head(NEGATIVE, ~static_cast<uint32_t>(n));
    }
    void WriteKind(int32_t n) { Int(n); }
    void WriteKind(const std::string& text) { String(text); }
    void WriteKind(bool b) { out_.U8(b ? SIMPLE_TRUE : SIMPLE_FALSE); }
    void WriteKind(float f) { out_.U8(FLOAT32), out_.F32BE(f); }
    void WriteKind(double d) { out_.U8(FLOAT64), out_.F64BE(d); }
    void WriteKind(const ListPtr& list) {
        if (!list) return out_.U8(SIMPLE_NULL);
        Head(ARRAY, list->size());
        for (const auto& item : *list)
            Write(item);
    }
    void WriteKind(const MapPtr& map) { WriteEntries(map); }
    template <typename T>
    void WriteKind(const T&) {
        out_.U8(SIMPLE_NULL);
    }

    bool references_;
    std::array<std::optional<std::string_view>, RING_SIZE> ring_{};
    size_t ringIndex_ = 0;
};

float HalfToFloat(uint16_t half) {
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    double value = 0;
    if (exponent == 0)
        value = std::ldexp(mantissa, -24);
    else if (exponent != 31)
        value = std::ldexp(mantissa + 1024, exponent - 25);
    else
        value = mantissa == 0 ? INFINITY : NAN;
    return static_cast<float>((half & 0x8000) ? -value : value);
}

class Reader : public Decoder<Reader> {
public:
    Reader(std::span<const uint8_t> bytes, uint64_t budget) : Decoder(bytes, 0, budget) {}

    Decoded Run() { return Finish(Read(0)); }

private:
    friend Decoder<Reader>;

    // The argument of a head as a 32-bit signed number (an eight-byte one keeps its low four bytes); nothing for an
    // indefinite length.
    std::optional<int32_t> Argument(uint8_t info) {
        if (info < AI_1_BYTE) return info;
        switch (info) {
        case AI_1_BYTE:
            return in_.U8();
        case AI_2_BYTES:
            return in_.U16BE();
        case AI_4_BYTES:
            return static_cast<int32_t>(in_.U32BE());
        case AI_8_BYTES: {
            // Numbers keep their low 32 bits; a length wider than that would be read as another length.
            const uint64_t wide = in_.U64BE();
            wideArgument_ = wide > 0xFFFFFFFFU;
            return static_cast<int32_t>(static_cast<uint32_t>(wide));
        }
        case AI_INDEFINITE:
            return std::nullopt;
        default:
            in_.Fail("reserved argument size");
            return 0;
        }
    }

    bool Count(int32_t count, uint64_t minBytes) {
        if (count < 0) return in_.Fail("negative count");
        return in_.CanHold(static_cast<uint64_t>(count), minBytes);
    }

    Value ReferenceTo(size_t distance) {
        const auto& slot = ring_[(ringIndex_ + RING_SIZE - distance % RING_SIZE) % RING_SIZE];
        // The copy is as large as the string it names, however short the reference.
        if (!slot || !Spend(slot->size(), 1)) return {};
        return Value(*slot);
    }

    // Definite strings read their bytes; an indefinite one joins its chunks, each a definite string of its own major
    // type, up to the break byte.
    bool StringBytes(uint8_t major, std::optional<int32_t> length, std::string& out) {
        if (length) {
            if (!Count(*length, 1) || !Spend(static_cast<uint64_t>(*length), 1)) return false;
            const auto bytes = in_.Bytes(static_cast<uint64_t>(*length));
            out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return true;
        }
        while (!in_.Failed()) {
            const uint8_t head = in_.U8();
            if (head == BREAK) return true;
            if (head >> 5 != major || (head & 0x1F) == AI_INDEFINITE) return in_.Fail("bad chunk in a string");
            wideArgument_ = false;
            const int32_t chunk = Argument(head & 0x1F).value_or(0);
            if (wideArgument_) return in_.Fail("length wider than 32 bits");
            if (!Count(chunk, 1) || !Spend(static_cast<uint64_t>(chunk), 1)) return false;
            const auto bytes = in_.Bytes(static_cast<uint64_t>(chunk));
            out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        return false;
    }

    Value ReadString(uint8_t major, std::optional<int32_t> length) {
        std::string raw;
        if (!StringBytes(major, length, raw)) return {};
        if (major == TEXT) return Value(Utf::FromUtf8Bytes({reinterpret_cast<const uint8_t*>(raw.data()), raw.size()}));
        MakeAscii(raw);
        if (raw.size() >= RING_MIN_LENGTH && raw.size() <= RING_MAX_LENGTH) {
            ring_[ringIndex_] = raw;
            ringIndex_ = (ringIndex_ + 1) % RING_SIZE;
        }
        return Value(std::move(raw));
    }

    bool AtBreak() {
        if (in_.Peek() != BREAK || in_.AtEnd()) return false;
        in_.U8();
        return true;
    }

    Value ReadList(std::optional<int32_t> count, int depth) {
        if (!Spend(1, DecodeBudget::CONTAINER_BYTES)) return {};
        auto list = std::make_shared<List>();
        if (count) {
            if (!Count(*count, 1) || !Spend(static_cast<uint64_t>(*count), DecodeBudget::VALUE_BYTES)) return {};
            list->reserve(static_cast<size_t>(*count));
            for (int32_t i = 0; i < *count && !in_.Failed(); ++i)
                list->push_back(Read(depth + 1));
        } else {
            while (!in_.Failed() && !AtBreak() && Spend(1, DecodeBudget::VALUE_BYTES))
                list->push_back(Read(depth + 1));
        }
        return Value(std::move(list));
    }

    Value ReadMap(std::optional<int32_t> count, int depth) {
        if (!Spend(1, DecodeBudget::CONTAINER_BYTES)) return {};
        auto map = std::make_shared<Map>();
        if (count) {
            if (!Count(*count, 2) || !Spend(static_cast<uint64_t>(*count), DecodeBudget::MAP_ENTRY_BYTES)) return {};
            map->Reserve(static_cast<size_t>(*count));
            for (int32_t i = 0; i < *count && ReadEntry(*map, depth); ++i) {
            }
        } else {
            while (!in_.Failed() && !AtBreak() && Spend(1, DecodeBudget::MAP_ENTRY_BYTES) && ReadEntry(*map, depth)) {
            }
        }
        return Value(std::move(map));
    }

    Value ReadSimple(uint8_t info) {
        if (info <= SHORT_REFERENCE_MAX) return ReferenceTo(info);
        switch (info) {
        case 20:
            return Value(false);
        case 21:
            return Value(true);
        case AI_1_BYTE:
            return in_.AtEnd() ? Value() : ReferenceTo(in_.U8());
        case AI_2_BYTES:
            return Value(HalfToFloat(in_.U16BE()));
        case AI_4_BYTES:
            return Value(in_.F32BE());
        case AI_8_BYTES:
            return Value(in_.F64BE());
        default: // null, undefined and the rest
            return {};
        }
    }

    Value Read(int depth) {
        if (!Deeper(depth)) return {};
        const uint8_t head = in_.U8();
        if (in_.Failed()) return {};
        const auto major = static_cast<uint8_t>(head >> 5);
        const auto info = static_cast<uint8_t>(head & 0x1F);
        if (major == SIMPLE) return ReadSimple(info);
        wideArgument_ = false;
        const std::optional<int32_t> argument = Argument(info);
        if (in_.Failed()) return {};
        if (wideArgument_ && major != UNSIGNED && major != NEGATIVE && major != TAG)
            return in_.Fail("length wider than 32 bits"), Value();
        switch (major) {
        case UNSIGNED:
        case NEGATIVE:
        case TAG:
            if (!argument) return in_.Fail("indefinite length on a number or tag"), Value();
            if (major == UNSIGNED) return Value(*argument);
            if (major == NEGATIVE) return Value(static_cast<int32_t>(~static_cast<uint32_t>(*argument)));
            Read(depth + 1); // a tag's content is read past; the item reads as null
            return {};
        case BYTES:
        case TEXT:
            return ReadString(major, argument);
        case ARRAY:
            return ReadList(argument, depth);
        default:
            return ReadMap(argument, depth);
        }
    }

    bool wideArgument_ = false;
    std::array<std::optional<std::string>, RING_SIZE> ring_{};
    size_t ringIndex_ = 0;
};

} // namespace

std::vector<uint8_t> CBOR::Encode(const Value& o, bool stringReferences) {
    return Writer(stringReferences).Run(o);
}

Decoded CBOR::Decode(std::span<const uint8_t> data, uint64_t budget) {
    if (data.empty()) return {};
    return DecodeGuarded([&] { return Reader(data, budget).Run(); });
}
