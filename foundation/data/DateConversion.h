#pragma once

#include "foundation/data/Value.h"

#include <cstdint>

// The epochs the binary formats count dates from.
namespace DataTree::Dates {

constexpr int64_t UNIX_SECONDS_1980 = 315'532'800; // 1980-01-01 00:00:00 UTC
constexpr int64_t UNIX_SECONDS_2001 = 978'307'200; // 2001-01-01 00:00:00 UTC

// Whole seconds since 1980, truncated toward zero, as 32 bits: a time before 1980 as the two's complement of its
// negative count, 2^32 seconds or more as 0xFFFFFFFF.
uint32_t ToSeconds1980(const DateTime& date);
// 1980 plus unsigned seconds, marked local.
DateTime FromSeconds1980(uint32_t seconds);
// Whole seconds since 2001, rounded down.
double ToSeconds2001(const DateTime& date);
// 2001 plus the seconds, marked local; a count that is not finite or lies beyond ten thousand years gives the zero
// date.
DateTime FromSeconds2001(double seconds);

} // namespace DataTree::Dates
