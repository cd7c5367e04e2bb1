#pragma once

#include "foundation/data/Map.h"

#include <cstdint>

namespace DataTree {

// How much memory one decode may build, counted in bytes of decoded values, container slots and text, and shared by
// every level of the tree. Checking a count against the bytes left is not enough on its own: a one-byte string
// reference copies a whole string, and every level of nested containers may claim the same bytes again, so a small
// file could otherwise ask for gigabytes. A decoder spends before it reserves or copies, and fails the decode as
// malformed once the budget is spent.
class DecodeBudget {
public:
    // The largest real input, a catalogue of 40,000 books, builds about 120 MB per two locales (16 MB of BOR); a big
    // book's project builds a few megabytes. This leaves room for four locales and still fits a 2 GB tablet.
    static constexpr uint64_t DEFAULT_BYTES = uint64_t{512} << 20;
    // What a shared list, map or array costs before its first item: control block, header and allocation.
    static constexpr uint64_t CONTAINER_BYTES = 64;
    // A list slot, and a map pair with its share of the hash index.
    static constexpr uint64_t VALUE_BYTES = sizeof(Value);
    static constexpr uint64_t MAP_ENTRY_BYTES = sizeof(Map::Entry) + 2 * sizeof(uint32_t);
    static constexpr const char* SPENT_REASON = "decoded data larger than the decode budget";

    explicit DecodeBudget(uint64_t bytes = DEFAULT_BYTES) : left_(bytes) {}

    // Takes count items of bytesEach bytes; false, taking nothing, when they do not fit in what is left.
    bool Spend(uint64_t count, uint64_t bytesEach) {
        if (bytesEach != 0 && count > left_ / bytesEach) return false;
        left_ -= count * bytesEach;
        return true;
    }
    [[nodiscard]] uint64_t Left() const { return left_; }

private:
    uint64_t left_;
};

} // namespace DataTree
