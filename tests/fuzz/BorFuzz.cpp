#include "FuzzCheck.h"
#include "foundation/data/codecs/BOR.h"

#include <cstddef>
#include <cstdint>

// Any input either fails with no value or decodes to a tree whose encoding is a fixed point of decode and encode.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = BOR::Decode({data, size});
    if (!decoded.Ok()) {
        Require(decoded.value.IsNull(), "a failed decode returns no value");
        return 0;
    }
    const auto bytes = BOR::Encode(decoded.value);
    const auto again = BOR::Decode(bytes);
    Require(again.Ok(), "what the encoder writes decodes");
    Require(BOR::Encode(again.value) == bytes, "encoding is stable");
    return 0;
}
