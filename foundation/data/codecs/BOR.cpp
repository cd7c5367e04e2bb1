/*
 * Writes a value tree as compact tagged bytes and reads it back. Each value starts with a head
 * byte whose top three bits give a class and whose low five bits give an argument or its width; in
 * the highest class the whole byte is a tag. Writer and Reader each keep a ring of recent short
 * strings, so that a repeat is sent as a distance back into it. The two rings must advance in
 * step, which means any change to what enters one has to be made in the other. Encode and Decode
 * build a new Writer or Reader per call, so no ring carries over.
 */
#include "foundation/data/codecs/BOR.h"

#include "foundation/data/DateConversion.h"
#include "foundation/data/Utf.h"
#include "foundation/data/codecs/CodecParts.h"

#include <array>
#include <string_view>

using namespace DataTree;
using namespace DataTree::CodecParts;

namespace {

constexpr size_t INITIAL_CAPACITY = 6400;
// Both sides measure string length in UTF-16 units against these limits. If they disagreed on one
// string, every later reference could name the wrong slot.
constexpr size_t RING_SIZE = 256;
constexpr size_t RING_MIN_LENGTH = 2;
constexpr size_t RING_MAX_LENGTH = 63;
// The 22 bits that the longest compact count holds: six in its first byte and eight in each of the
// two after it.
constexpr uint32_t MAX_COMPACT_COUNT = 0x3FFFFF;

// The low five bits are free for the argument, so 0x43 heads an ASCII string of three bytes.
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

// These all lie in the EXTENDED range, and their low bits belong to the tag, not to an argument.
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

// Values of the five-bit field: up to 27 it is the argument itself, while 28, 29 and 30 announce
// one, two or four bytes. Reader takes 31 as eight bytes, a form Writer::Head does not produce.
constexpr uint8_t ARG_1_BYTE = 28;
constexpr uint8_t ARG_2_BYTES = 29;
constexpr uint8_t ARG_4_BYTES = 30;
constexpr uint8_t ARG_INLINE_MAX = 27;

class Writer : public Encoder<Writer> {
public:
    static constexpr uint8_t NULL_TAG = Tag::NULL_TAG;
    static constexpr PlainTags VALUE_TAGS{
        .float32 = FLOAT, .vector2 = VECTOR2, .vector3 = VECTOR3, .vector4 = VECTOR4, .colour32 = COLOR32};
    static constexpr PlainTags ARRAY_TAGS{.byte = BYTE_ARRAY,
                                          .float32 = FLOAT_ARRAY,
                                          .vector2 = VECTOR2_ARRAY,
                                          .vector3 = VECTOR3_ARRAY,
                                          .vector4 = VECTOR4_ARRAY,
                                          .colour32 = COLOR32_ARRAY};
    static constexpr uint32_t MAX_ARRAY_COUNT = MAX_COMPACT_COUNT;
    static constexpr uint32_t MAX_MAP_COUNT = UINT32_MAX;

    Writer() : Encoder(INITIAL_CAPACITY) {}

    std::vector<uint8_t> Run(const Value& value) {
        out_.U8(0x00);
        Write(value);
        return out_.Take();
    }

private:
    friend Encoder<Writer>;
    using Encoder::WriteKind;

    // Picks the shortest form. For POSITIVE, 27 is the single byte 1B, 28 becomes 1C 1C, and 300
    // becomes 1D 2C 01.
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

    // A negative n is stored as its complement, -n - 1: -1 becomes argument 0 (byte 20) and -300
    // becomes 299. The smallest int fits as well, as 0x7FFFFFFF.
    void Int(int32_t n) {
        if (n >= 0)
            Head(POSITIVE, static_cast<uint32_t>(n));
        else
            Head(NEGATIVE, ~static_cast<uint32_t>(n));
    }

    // The top bits of the first byte tell the length, and the bytes run high to low, unlike the
    // arguments in Head: 300 becomes 81 2C. A count above MAX_COMPACT_COUNT would lose its upper
    // bits.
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

    // A string found in the ring is not entered again, and Reader likewise skips Remember for a
    // reference. New strings enter only after they are written, matching the moment Reader learns
    // them.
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

    // Searches from the newest string back. With "ab" and "cd" entered, ringIndex_ is 2, and "ab"
    // is found at distance 2 in slot 0 and written as 82. Distances stop at 255, so the slot about
    // to be overwritten is never named.
    bool WriteReference(std::string_view text) {
        for (size_t distance = 1; distance < RING_SIZE; ++distance) {
            const auto& slot = ring_[(ringIndex_ + RING_SIZE - distance) % RING_SIZE];
            // Slots fill in order, so past the first unset one there is nothing older to find.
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
        // Six units give 24 and an inline count; seven give 28 and a count byte. Seven two-byte
        // characters are thus written as 7C 0E, although 14 would fit inline.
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
        // A character above U+FFFF goes out as two halves of three bytes each, which
        // Utf::FromUtf8Bytes joins on reading.
        Utf::ForEachUtf16Unit(text, [&](char16_t unit) { Utf::PutCodeUnit(out_, unit); });
        const size_t count = out_.Size() - start;
        if (width == 0)
            out_.Patch(head, static_cast<uint8_t>(UTF8 | count));
        else
            out_.PatchLE(head + 1, count, width);
    }

    void Date(const DateTime& date) { out_.U32LE(Dates::ToSeconds1980(date)); }

    void ArrayHead(uint8_t tag, uint32_t count) {
        out_.U8(tag);
        CompactCount(count);
    }
    void MapHead(uint32_t count) { Head(MAP, count); }

    // The first element takes the highest bit, so {true, false, true} is packed as A0. A last
    // group of fewer than eight is padded with zero bits.
    void BoolArray(const ArrayPtr<bool>& array) {
        if (!TypedStart(BOOL_ARRAY, array)) return;
        uint8_t bits = 0;
        for (size_t i = 0; i < array->size(); ++i) {
            if ((*array)[i]) bits |= static_cast<uint8_t>(0x80 >> (i % 8));
            if (i % 8 == 7) out_.U8(bits), bits = 0;
        }
        if (array->size() % 8 != 0) out_.U8(bits);
    }

    void WriteKind(const std::monostate&) { out_.U8(NULL_TAG); }
    void WriteKind(const std::string& v) { String(v); }
    void WriteKind(int32_t v) { Int(v); }
    void WriteKind(bool v) { out_.U8(v ? TRUE_TAG : FALSE_TAG); }
    void WriteKind(double v) { out_.U8(DOUBLE), out_.F64LE(v); }
    void WriteKind(const DateTime& v) { out_.U8(DATE), Date(v); }
    void WriteKind(const MapPtr& map) { WriteEntries(map); }
    void WriteKind(const ListPtr& list) {
        // A null pointer is written as null, whereas an empty list keeps its kind as the byte A0.
        if (!list) return out_.U8(NULL_TAG);
        Head(LIST, static_cast<uint32_t>(list->size()));
        for (const auto& item : *list)
            Write(item);
    }
    void WriteKind(const ArrayPtr<bool>& v) { BoolArray(v); }
    void WriteKind(const ArrayPtr<int32_t>& v) {
        // Elements use the same heads as single integers, so each takes one to five bytes.
        WriteTyped(INT_ARRAY, v, [this](int32_t n) { Int(n); });
    }
    // A string array is written as a list of strings; its missing elements as null.
    void WriteKind(const std::shared_ptr<ObjectArray>& array) {
        // Arrays of other elements or of more than one dimension become null. Since LIST is used,
        // a string array is read back as a List, not as an ObjectArray.
        if (!array || array->element.code != TypeCode::String || array->lengths.size() != 1) return out_.U8(NULL_TAG);
        Head(LIST, static_cast<uint32_t>(array->items.size()));
        for (const auto& item : array->items) {
            if (const auto* text = item.If<std::string>())
                String(*text);
            else
                out_.U8(NULL_TAG);
        }
    }
    // Takes the kinds that have no overload of their own. As an exact match it beats implicit
    // conversions, so such a value becomes null instead of being narrowed into, say, the int32_t
    // overload.
    template <typename T>
    void WriteKind(const T&) {
        out_.U8(NULL_TAG);
    }

    // Holds views, not copies: a string passed to String must stay alive and unchanged until the
    // run ends.
    std::array<std::optional<std::string_view>, RING_SIZE> ring_{};
    size_t ringIndex_ = 0;
};

class Reader : public Decoder<Reader> {
public:
    Reader(std::span<const uint8_t> bytes, uint64_t budget) : Decoder(bytes, 1, budget) {
        nullKeyReason_ = "map key is null";
    }

    Decoded Run() { return Finish(Read(0)); }

private:
    friend Decoder<Reader>;

    // The argument as a 32-bit signed number; an eight-byte argument keeps its low 32 bits.
    int32_t Argument(uint8_t field) {
        if (field <= ARG_INLINE_MAX) return field;
        switch (field) {
        case ARG_1_BYTE:
            return in_.U8();
        case ARG_2_BYTES:
            return in_.U16LE();
        case ARG_4_BYTES:
            // From 0x80000000 up the result is negative, which the string, list and map paths
            // refuse as a count.
            return static_cast<int32_t>(in_.U32LE());
        default: // eight bytes
            return static_cast<int32_t>(static_cast<uint32_t>(in_.U64LE()));
        }
    }

    // A count or length: never negative, and never more items of minBytes each than the input has left.
    bool Count(int32_t count, uint64_t minBytes) {
        // Must come before the cast, which would turn -1 into a huge unsigned count.
        if (count < 0) return in_.Fail("negative count");
        return in_.CanHold(static_cast<uint64_t>(count), minBytes);
    }

    // Reverses Writer::CompactCount: 81 2C gives (1 << 8) | 0x2C = 300. The two later bytes are
    // read in separate statements because the operands of one expression have no fixed order of
    // evaluation.
    uint32_t CompactCount() {
        const uint8_t b0 = in_.U8();
        if (b0 < 0x80) return b0;
        if (b0 < 0xC0) return (static_cast<uint32_t>(b0 & 0x3F) << 8) | in_.U8();
        const uint32_t b1 = in_.U8();
        const uint32_t b2 = in_.U8();
        return (static_cast<uint32_t>(b0 & 0x3F) << 16) | (b1 << 8) | b2;
    }

    // Applies the same length test as Writer::String, to the decoded text. Bad bytes count alike
    // on both sides, since each becomes one U+FFFD unit.
    void Remember(const std::string& text) {
        const size_t length = Utf::IsAscii(text) ? text.size() : Utf::Utf16Length(text);
        if (length < RING_MIN_LENGTH || length > RING_MAX_LENGTH) return;
        ring_[ringIndex_] = text;
        used_[ringIndex_] = true;
        ringIndex_ = (ringIndex_ + 1) % RING_SIZE;
    }

    Value ReadString(uint8_t cls, int32_t count) {
        // The length is held against the remaining input and the budget before any text is built.
        if (!Count(count, 1) || !Spend(static_cast<uint64_t>(count), 1)) return {};
        const auto bytes = in_.Bytes(static_cast<uint64_t>(count));
        std::string text = cls == ASCII ? AsciiText(bytes) : Utf::FromUtf8Bytes(bytes);
        Remember(text);
        return Value(std::move(text));
    }

    Value ReadList(int32_t count, int depth) {
        if (count < 0) return in_.Fail("negative count"), Value();
        auto list = std::make_shared<List>();
        if (!ReadItems(*list, static_cast<uint64_t>(count), depth)) return {};
        return Value(std::move(list));
    }

    Value ReadBoolArray() {
        const uint32_t count = CompactCount();
        // Rounds up to whole bytes, so nine elements take two. The input check and the budget both
        // go by these packed bytes, not by the element count.
        const uint64_t byteCount = (static_cast<uint64_t>(count) + 7) / 8;
        if (!in_.CanHold(byteCount, 1) || !SpendContainer(byteCount, 1)) return {};
        const auto bits = in_.Bytes(byteCount);
        auto array = std::make_shared<Array<bool>>(count);
        for (uint32_t i = 0; i < count; ++i)
            (*array)[i] = (bits[i / 8] & (0x80 >> (i % 8))) != 0;
        return Value(std::move(array));
    }

    // Accepts only the two integer classes. The 0 returned after a failure carries no meaning, as
    // the failure is recorded in the input.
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

    Value ReadExtended(uint8_t tag) {
        switch (tag) {
        case DATE:
            return Value(Dates::FromSeconds1980(in_.U32LE()));
        case BOOL_ARRAY:
            return ReadBoolArray();
        case BYTE_ARRAY:
            return ReadBytes(CompactCount());
        case INT_ARRAY:
            return ReadTyped<int32_t>(CompactCount(), 1, [this] { return ReadIntElement(); });
        case FLOAT_ARRAY:
            return ReadTyped<float>(CompactCount());
        case VECTOR2_ARRAY:
            return ReadTyped<glm::vec2>(CompactCount());
        case VECTOR3_ARRAY:
            return ReadTyped<glm::vec3>(CompactCount());
        case VECTOR4_ARRAY:
            return ReadTyped<glm::vec4>(CompactCount());
        case COLOR32_ARRAY:
            return ReadTyped<Color32>(CompactCount());
        case FALSE_TAG:
            return Value(false);
        case TRUE_TAG:
            return Value(true);
        case DOUBLE:
            return Value(in_.F64LE());
        default: // floats, vectors and colours; null, and every tag without a meaning
            return ReadPlain(tag, Writer::VALUE_TAGS);
        }
    }

    // Reads one value, with nested lists and maps passing their depth on so that Deeper can stop
    // the recursion.
    Value Read(int depth) {
        if (!Deeper(depth)) return {};
        const uint8_t head = in_.U8();
        if (in_.Failed()) return {};
        // Has to come before Argument: the low bits of FLOAT, 0xFE, are 30 and would be taken for
        // a four-byte argument, swallowing the payload.
        if (head >= EXTENDED) return ReadExtended(head);
        const auto cls = static_cast<uint8_t>(head & 0xE0);
        const int32_t argument = Argument(head & 0x1F);
        if (in_.Failed()) return {};
        switch (cls) {
        case POSITIVE:
            return Value(argument);
        case NEGATIVE:
            // Undoes the complement from Writer::Int, so byte 20 with argument 0 gives -1.
            return Value(static_cast<int32_t>(~static_cast<uint32_t>(argument)));
        case ASCII:
        case UTF8:
            return ReadString(cls, argument);
        case REFERENCE: {
            // Counts back from the next free slot; the added turns keep the difference positive.
            // With ringIndex_ 2 and distance 2 this is 512 % 256 = slot 0.
            const auto slot =
                static_cast<size_t>(ringIndex_ + RING_SIZE * 2 - (static_cast<uint32_t>(argument) % RING_SIZE)) %
                RING_SIZE;
            // A reference to a slot not yet filled reads as null and does not fail the decoding.
            if (!used_[slot]) return {};
            // The copy is as large as the string it names, however short the reference.
            if (!Spend(ring_[slot].size(), 1)) return {};
            return Value(ring_[slot]);
        }
        case LIST:
            return ReadList(argument, depth);
        // Only MAP is left here, as the extended tags were handled above.
        default:
            if (argument < 0) return in_.Fail("negative count"), Value();
            return ReadEntries(static_cast<uint64_t>(argument), depth);
        }
    }

    // Owns its strings, because the decoded text is moved into the result. used_ tells filled
    // slots from untouched ones.
    std::array<std::string, RING_SIZE> ring_;
    std::array<bool, RING_SIZE> used_{};
    size_t ringIndex_ = 0;
};

} // namespace

std::vector<uint8_t> BOR::Encode(const Value& value) {
    return Writer().Run(value);
}

Decoded BOR::Decode(std::span<const uint8_t> bytes, uint64_t budget) {
    // Empty input returns a default Decoded without building a Reader.
    if (bytes.empty()) return {};
    // The Reader is built inside the callback, so its construction runs under DecodeGuarded too.
    return DecodeGuarded([&] { return Reader(bytes, budget).Run(); });
}
