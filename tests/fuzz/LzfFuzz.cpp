#include "FuzzCheck.h"
#include "foundation/data/codecs/LZF.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr size_t FUZZ_OUTPUT_LIMIT = size_t{16} << 20; // bytes
}

// The reading of a compressed project: decompression within its limit, then BOR.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = LZF::DecodeBOR({data, size}, FUZZ_OUTPUT_LIMIT);
    Require(decoded.Ok() || decoded.value.IsNull(), "a failed decode returns no value");
    const auto bytes = LZF::Decompress({data, size}, FUZZ_OUTPUT_LIMIT);
    Require(!bytes || (!bytes->empty() && bytes->size() <= FUZZ_OUTPUT_LIMIT), "output stays within the limit");
    return 0;
}
