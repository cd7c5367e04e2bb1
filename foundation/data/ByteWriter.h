/*
 * Collects encoded output in one growing byte vector. The fixed-width and floating-point writers
 * all end in BE or LE, which split a number into bytes by shifting, so the result does not depend
 * on the machine's own byte order. A caller can note Size() before writing a placeholder, patch it
 * once the real value is known, and finally call Take for the buffer.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace DataTree {

// The output buffer of every encoder: appends numbers in either byte order. It starts from the encoder's size
// estimate and grows geometrically.
class ByteWriter {
public:
    explicit ByteWriter(size_t initialCapacity) { bytes_.reserve(initialCapacity); }

    [[nodiscard]] size_t Size() const { return bytes_.size(); }
    [[nodiscard]] uint8_t At(size_t position) const { return bytes_[position]; }
    void U8(uint8_t value) { bytes_.push_back(value); }
    void U16LE(uint16_t value) { LE(value, 2); }
    void U32LE(uint32_t value) { LE(value, 4); }
    void U64LE(uint64_t value) { LE(value, 8); }
    void U16BE(uint16_t value) { BE(value, 2); }
    void U32BE(uint32_t value) { BE(value, 4); }
    void U64BE(uint64_t value) { BE(value, 8); }
    void F32LE(float value) { U32LE(std::bit_cast<uint32_t>(value)); }
    void F64LE(double value) { U64LE(std::bit_cast<uint64_t>(value)); }
    void F32BE(float value) { U32BE(std::bit_cast<uint32_t>(value)); }
    void F64BE(double value) { U64BE(std::bit_cast<uint64_t>(value)); }
    // Writes the low width bytes, highest first: 0x1234 with width 2 gives 0x12, then 0x34. Width
    // is at most 8, since a larger one would shift by 64 bits or more.
    void BE(uint64_t value, unsigned width) {
        for (unsigned i = width; i-- > 0;)
            bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void LE(uint64_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i)
            bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Bytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void Text(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    // Overwrites an already written byte (heads whose argument is known only afterwards).
    void Patch(size_t position, uint8_t value) { bytes_[position] = value; }
    // Overwrites in place and never extends the buffer, so position + width must not exceed
    // Size().
    void PatchLE(size_t position, uint64_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i)
            bytes_[position + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace DataTree
