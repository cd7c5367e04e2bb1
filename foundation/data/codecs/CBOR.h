#pragma once

#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Decoded.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <span>
#include <vector>

// The Concise Binary Object Representation, with a compact scheme of its own for repeated short strings: ASCII
// strings are written as byte strings, and with references on a repeated one of 2 to 63 characters becomes a
// one- or two-byte reference (simple values 0 to 19, or 0xF8 and a distance).
class CBOR {
public:
    // Writes ints, floats, doubles, bools, strings, lists and maps; every other kind as null.
    static std::vector<uint8_t> Encode(const DataTree::Value& o, bool stringReferences);
    // Null for empty input; otherwise the item at byte 0. Tagged items read as null (their content is skipped).
    // Truncated input, counts beyond the input, reserved argument sizes, map keys that are neither strings nor ints
    // nesting beyond DataTree::MAX_NESTING and a tree larger than budget bytes (see DataTree::DecodeBudget) give an
    // error; so does running out of memory.
    static DataTree::Decoded Decode(std::span<const uint8_t> data,
                                    uint64_t budget = DataTree::DecodeBudget::DEFAULT_BYTES);
};
