#pragma once

#include "foundation/data/Decoded.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Reading LZF-compressed files ("out.datalzf", ".borlzf"). A stream carries no size, so the output buffer grows
// until the data fits or the limit is reached. An empty stream is refused (the library would accept it), and since a
// truncated stream often decompresses without an error, what comes out must still be checked by its decoder.
class LZF {
public:
    static constexpr size_t MAX_OUTPUT = size_t{256} << 20; // bytes; far above any book project

    // The decompressed bytes, or nothing for an empty or corrupt stream, one that expands beyond limit bytes, or when
    // memory runs out.
    static std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> compressed,
                                                          size_t limit = MAX_OUTPUT);
    // Decompresses, then decodes the bytes as BOR; a stream that does not decompress is an error.
    static DataTree::Decoded DecodeBOR(std::span<const uint8_t> compressed, size_t limit = MAX_OUTPUT);

private:
    static std::optional<std::vector<uint8_t>> Expand(std::span<const uint8_t> compressed, size_t limit);
};
