/*
 * Feeds arbitrary bytes to the BinMsg decoder and, when they decode, checks that the result
 * survives encoding and decoding again.
 */
#include "FuzzCheck.h"
#include "foundation/data/codecs/BinMsg.h"

#include <cstddef>
#include <cstdint>

namespace {
// One record class, so that records and references to them are reachable.
const BinMsg::RecordClass CLASSES[] = {{"m", "c", {{"a", DataTree::Value()}, {"bb", 0}}}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = BinMsg::Decode({data, size}, CLASSES);
    if (!decoded.Ok()) {
        Require(decoded.value.IsNull(), "a failed decode returns no value");
        return 0;
    }
    const auto bytes = BinMsg::Encode(decoded.value);
    const auto again = BinMsg::Decode(bytes, CLASSES);
    Require(again.Ok(), "what the encoder writes decodes");
    // Compared with the first encoding, not with the input, since different inputs may decode to
    // the same tree.
    Require(BinMsg::Encode(again.value) == bytes, "encoding is stable");
    return 0;
}
