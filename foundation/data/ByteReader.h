#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace DataTree {

// The one bounds-checked reader under every decoder of this layer. A read past the end returns zero and marks the
// reader failed; a failed reader stays failed and reads only zeros, so a decoder may read a whole item and check
// Failed() once before it builds anything from it. The first failure's reason and position are kept.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    [[nodiscard]] size_t Position() const { return position_; }
    [[nodiscard]] size_t Size() const { return bytes_.size(); }
    [[nodiscard]] size_t Remaining() const { return bytes_.size() - position_; }
    [[nodiscard]] bool AtEnd() const { return position_ >= bytes_.size(); }
    [[nodiscard]] bool Failed() const { return failed_; }
    [[nodiscard]] const std::string& Reason() const { return reason_; }
    [[nodiscard]] size_t FailedAt() const { return failedAt_; }

    // Marks the input malformed; returns false so that callers can write `return reader.Fail("...")`.
    bool Fail(const char* reason);
    // True when n more bytes are there; otherwise fails with "input ends inside a value".
    bool Need(uint64_t n);
    // True when count items of at least bytesEach bytes fit in what is left; otherwise fails.
    bool CanHold(uint64_t count, uint64_t bytesEach);
    // Moves to an absolute position inside the input; fails outside it.
    bool Seek(uint64_t position);

    [[nodiscard]] uint8_t Peek() const { return AtEnd() || failed_ ? 0 : bytes_[position_]; }
    uint8_t U8() { return Need(1) ? bytes_[position_++] : 0; }
    uint16_t U16LE() { return ReadLE<uint16_t>(); }
    uint32_t U32LE() { return ReadLE<uint32_t>(); }
    uint64_t U64LE() { return ReadLE<uint64_t>(); }
    uint16_t U16BE() { return ReadBE<uint16_t>(); }
    uint32_t U32BE() { return ReadBE<uint32_t>(); }
    uint64_t U64BE() { return ReadBE<uint64_t>(); }
    // An unsigned big-endian number of 1 to 8 bytes.
    uint64_t UBE(unsigned width);
    float F32LE() { return std::bit_cast<float>(U32LE()); }
    double F64LE() { return std::bit_cast<double>(U64LE()); }
    float F32BE() { return std::bit_cast<float>(U32BE()); }
    double F64BE() { return std::bit_cast<double>(U64BE()); }
    // The next n bytes, or an empty span after failing.
    std::span<const uint8_t> Bytes(uint64_t n);

private:
    template <typename T>
    T ReadLE() {
        if (!Need(sizeof(T))) return 0;
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        if constexpr (std::endian::native == std::endian::big) value = ByteSwap(value);
        return value;
    }
    template <typename T>
    T ReadBE() {
        if (!Need(sizeof(T))) return 0;
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        if constexpr (std::endian::native == std::endian::little) value = ByteSwap(value);
        return value;
    }
    template <typename T>
    static T ByteSwap(T value) {
        T result = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            result = static_cast<T>((result << 8) | ((value >> (8 * i)) & 0xFF));
        return result;
    }

    std::span<const uint8_t> bytes_;
    size_t position_;
    bool failed_ = false;
    std::string reason_;
    size_t failedAt_ = 0;
};

} // namespace DataTree
