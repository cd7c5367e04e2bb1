#include "FuzzCheck.h"
#include "foundation/data/codecs/Plist.h"

#include <cstddef>
#include <cstdint>

// Everything the decoder produces can be written, and what is written decodes. The first round drops null values
// and fractions of seconds, widens reals and may change the reference size (which is counted with the nulls), so
// the encoding is a fixed point from the second round on. The typed access must stay inside the data as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = Plist::Decode({data, size});
    if (!decoded.Ok()) {
        Require(decoded.value.IsNull(), "a failed decode returns no value");
    } else if (!decoded.value.IsNull()) {
        const auto first = Plist::Decode(Plist::Encode(decoded.value));
        Require(first.Ok(), "what the encoder writes decodes");
        const auto bytes = Plist::Encode(first.value);
        const auto again = Plist::Decode(bytes);
        Require(again.Ok(), "what the encoder writes decodes");
        Require(Plist::Encode(again.value) == bytes, "encoding is stable");
    }
    Plist plist({data, size});
    for (const auto& pair : plist.GetDict(-1)) {
        (void)plist.GetString(pair.Value);
        (void)plist.GetNumber(pair.Value);
        (void)plist.GetArray(pair.Value);
        (void)plist.GetData(pair.Value);
    }
    return 0;
}
