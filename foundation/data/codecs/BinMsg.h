#pragma once

#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Decoded.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The tagged binary format of the preference store files. Besides the data tree's own kinds it carries other integer
// widths, characters, colours of four floats, rectangles, bounds, quaternions, queues, stacks, arrays of any element
// kind and rank, and plain records, with a table of repeated short strings and references to records already
// written. Each call works on a codec state of its own.
class BinMsg {
public:
    // A record class the decoder may make: its names and its public fields with their default values.
    struct RecordClass {
        std::string module, className;
        std::vector<std::pair<std::string, DataTree::Value>> fields;
    };

    static constexpr size_t DEFAULT_ESTIMATE = 6144;

    // Never fails on a kind: kinds it does not know become null. A map, list or record that contains itself must
    // not be passed. The buffer starts from the estimate (in bytes) and grows as needed.
    static std::vector<uint8_t> Encode(const DataTree::Value& value, size_t estimateSize = DEFAULT_ESTIMATE);
    // Null for input shorter than 7 bytes; otherwise the value at byte 6. Truncated input, counts beyond the input,
    // references to string or record ids never given, records of classes not among the given ones (or naming fields
    // they do not have), map keys that are neither strings nor ints, nesting beyond DataTree::MAX_NESTING and a tree
    // larger than budget bytes (see DataTree::DecodeBudget) give an error; so does running out of memory.
    static DataTree::Decoded Decode(std::span<const uint8_t> bytes, std::span<const RecordClass> classes = {},
                                    uint64_t budget = DataTree::DecodeBudget::DEFAULT_BYTES);
};
