/*
 * Feeds arbitrary bytes to the CBOR decoder and checks that whatever decodes can be re-encoded
 * stably.
 */
#include "FuzzCheck.h"
#include "foundation/data/codecs/CBOR.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = CBOR::Decode({data, size});
    if (!decoded.Ok()) {
        Require(decoded.value.IsNull(), "a failed decode returns no value");
        return 0;
    }
    // Both encoder modes start from the same decoded tree, and each must reproduce its own bytes.
    for (const bool references : {false, true}) {
        const auto bytes = CBOR::Encode(decoded.value, references);
        const auto again = CBOR::Decode(bytes);
        Require(again.Ok(), "what the encoder writes decodes");
        Require(CBOR::Encode(again.value, references) == bytes, "encoding is stable");
    }
    return 0;
}
