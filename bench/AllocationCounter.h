#pragma once

#include <cstdint>

namespace Bench {

// Heap allocations made through operator new, on every thread, since the program began. The bench program replaces
// the global allocation functions to count them; nothing else is changed about them.
std::uint64_t AllocationCount();

} // namespace Bench
