#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a message when a property of the codec does not hold.
inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}
