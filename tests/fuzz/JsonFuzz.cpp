#include "FuzzCheck.h"
#include "foundation/data/codecs/JSON.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Malformed text gives null; whatever decodes can be written, and the text written decodes again to the same kind
// (the decoder makes no NaN, the one number JSON cannot carry).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool success = true;
    const auto value = JSON::JsonDecode(text, 0, success);
    if (!success) {
        Require(value.IsNull(), "a failed decode returns no value");
        return 0;
    }
    const auto written = JSON::JsonEncode(value);
    Require(written.has_value(), "every decoded kind can be written");
    bool again = true;
    const auto reread = JSON::JsonDecode(written.value_or(""), 0, again);
    Require(again, "what the encoder writes decodes");
    Require(reread.GetKind() == value.GetKind(), "the kind survives");
    return 0;
}
