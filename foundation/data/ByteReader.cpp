/*
 * Every read checks the space left before it moves the cursor, so position_ never passes the end
 * and Remaining() cannot wrap below zero. Need, CanHold and Seek report through Fail, which keeps
 * the first reason and position and ignores later ones.
 */
#include "foundation/data/ByteReader.h"

namespace DataTree {

bool ByteReader::Fail(const char* reason) {
    if (!failed_) {
        failed_ = true;
        reason_ = reason;
        failedAt_ = position_;
    }
    return false;
}

bool ByteReader::Need(uint64_t n) {
    if (failed_) return false;
    if (n > Remaining()) return Fail("input ends inside a value");
    return true;
}

bool ByteReader::CanHold(uint64_t count, uint64_t bytesEach) {
    if (failed_) return false;
    // Dividing instead of multiplying keeps a huge count from overflowing: with 10 bytes left and
    // 4 bytes each, 10 / 4 is 2, so a count of 3 fails.
    if (bytesEach != 0 && count > Remaining() / bytesEach) return Fail("count larger than the input left");
    return true;
}

bool ByteReader::Seek(uint64_t position) {
    if (failed_) return false;
    if (position > bytes_.size()) return Fail("position outside the input");
    position_ = static_cast<size_t>(position);
    return true;
}

uint64_t ByteReader::UBE(unsigned width) {
    if (width == 0 || width > 8 || !Need(width)) return 0;
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | bytes_[position_ + i];
    position_ += width;
    return value;
}

std::span<const uint8_t> ByteReader::Bytes(uint64_t n) {
    if (!Need(n)) return {};
    auto result = bytes_.subspan(position_, static_cast<size_t>(n));
    position_ += static_cast<size_t>(n);
    return result;
}

} // namespace DataTree
