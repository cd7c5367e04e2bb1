#pragma once

#include <cstdint>

namespace Bench {

// Heap allocations made through operator new, on every thread, since the program began. The bench program replaces
// the global allocation functions to count them; nothing else is changed about them.
std::uint64_t AllocationCount();
// Bytes held through operator new now, and the most held at once since the last ResetPeak. Memory that libraries
// take with malloc directly is not seen.
std::uint64_t LiveBytes();
std::uint64_t PeakBytes();
void ResetPeak();

} // namespace Bench
