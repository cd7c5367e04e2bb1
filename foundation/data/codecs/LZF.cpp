/*
 * Expands LZF data by guessing an output size and retrying with a bigger buffer while the library
 * reports that the result did not fit; running out of memory becomes an empty result, and the BOR
 * route decodes whatever was expanded.
 */
#include "foundation/data/codecs/LZF.h"

#include "foundation/data/codecs/BOR.h"

#include <algorithm>
#include <cerrno>
#include <lzf.h>
#include <new>

namespace {
constexpr size_t MIN_START = 4096;
constexpr size_t START_RATIO = 4; // typical book data compresses about this well
} // namespace

std::optional<std::vector<uint8_t>> LZF::Decompress(std::span<const uint8_t> compressed, size_t limit) {
    try {
        return Expand(compressed, limit);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> LZF::Expand(std::span<const uint8_t> compressed, size_t limit) {
    if (compressed.empty() || limit == 0) return std::nullopt;
    // The library takes unsigned int lengths.
    if (compressed.size() > UINT32_MAX) return std::nullopt;
    limit = std::min<size_t>(limit, UINT32_MAX);
    size_t capacity = std::min(limit, std::max(MIN_START, compressed.size() * START_RATIO));
    std::vector<uint8_t> out;
    while (true) {
        out.resize(capacity);
        // Only errno tells why the call returned 0, so a stale E2BIG must not be left to cause
        // another round.
        errno = 0;
        const unsigned int written = lzf_decompress(compressed.data(), static_cast<unsigned int>(compressed.size()),
                                                    out.data(), static_cast<unsigned int>(capacity));
        if (written > 0) {
            out.resize(written);
            return out;
        }
        if (errno != E2BIG || capacity >= limit) return std::nullopt;
        // Comparing with half the limit makes the last attempt land exactly on it: with a limit of
        // 10000, 4096 grows to 8192 and then to 10000.
        capacity = capacity > limit / 2 ? limit : capacity * 2;
    }
}

DataTree::Decoded LZF::DecodeBOR(std::span<const uint8_t> compressed, size_t limit) {
    const auto bytes = Decompress(compressed, limit);
    if (!bytes) return DataTree::Decoded::Failure("LZF stream does not decompress", 0);
    return BOR::Decode(*bytes);
}
