#pragma once

#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Decoded.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <span>
#include <vector>

// The compact binary encoding of book projects, the catalogue and the store API. Each call works on a codec state of
// its own, so calls may run on any thread.
class BOR {
public:
    // Encodes one value, lead byte included. Never fails: kinds the format does not carry (longs, other integer
    // widths, characters, other arrays) are written as null. A map or list that contains itself must not be passed.
    static std::vector<uint8_t> Encode(const DataTree::Value& value);
    // Null for empty input; otherwise the one value at byte 1. Truncated input, counts beyond the input, negative
    // counts, null map keys, nesting beyond DataTree::MAX_NESTING and a tree larger than budget bytes (see
    // DataTree::DecodeBudget) give an error and no value; so does running out of memory.
    static DataTree::Decoded Decode(std::span<const uint8_t> bytes,
                                    uint64_t budget = DataTree::DecodeBudget::DEFAULT_BYTES);
};
