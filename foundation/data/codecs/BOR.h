#pragma once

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
    // counts, null or unsupported map keys and nesting beyond DataTree::MAX_NESTING give an error and no value.
    static DataTree::Decoded Decode(std::span<const uint8_t> bytes);
};
