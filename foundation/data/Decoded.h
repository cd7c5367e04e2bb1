#pragma once

#include "foundation/data/Value.h"

#include <new>
#include <optional>
#include <string>

namespace DataTree {

// Why a decoder refused its input, and the byte position (or text position) where it noticed.
struct DecodeError {
    std::string reason;
    size_t position = 0;
};

// The outcome of a binary decoder: the value read (null for no input), or the error for malformed input. No partial
// tree is ever handed out with an error.
struct Decoded {
    Value value;
    std::optional<DecodeError> error;

    [[nodiscard]] bool Ok() const { return !error.has_value(); }
    // The error's reason, or an empty text.
    [[nodiscard]] std::string Reason() const { return error ? error->reason : std::string(); }
    static Decoded Failure(std::string reason, size_t position) {
        return {Value(), DecodeError{std::move(reason), position}};
    }
};

// Runs a decode; memory running out inside it fails that decode, as malformed input does, instead of the process.
template <typename F>
Decoded DecodeGuarded(F&& decode) {
    try {
        return decode();
    } catch (const std::bad_alloc&) {
        return Decoded::Failure("out of memory while decoding", 0);
    }
}

// How deep decoders let maps, lists and arrays nest before they call the input malformed. Book projects, catalogues
// and preference files stay far below it; the limit keeps hostile input from exhausting the stack.
constexpr int MAX_NESTING = 256;

} // namespace DataTree
