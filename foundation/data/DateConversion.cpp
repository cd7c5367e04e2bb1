/*
 * Converts between tick-based dates and second counts from two epochs, which treat times before
 * the epoch differently: 1.5 seconds before it becomes -1 in ToSeconds1980, by plain division, but
 * -2 in ToSeconds2001, through FloorDiv.
 */
#include "foundation/data/DateConversion.h"

#include <cmath>

namespace DataTree::Dates {

namespace {
constexpr double MAX_SECONDS = 10'000.0 * 366 * 86'400;

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // Division truncates toward zero, so an inexact quotient of operands with unlike signs is one
    // too high: -3 / 2 gives -1, corrected to -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

uint32_t ToSeconds1980(const DateTime& date) {
    const int64_t seconds = (date.ticks - UNIX_SECONDS_1980 * DateTime::TICKS_PER_SECOND) / DateTime::TICKS_PER_SECOND;
    if (seconds >= (int64_t{1} << 32)) return 0xFFFFFFFF;
    return static_cast<uint32_t>(seconds);
}

DateTime FromSeconds1980(uint32_t seconds) {
    return DateTime::FromUnixSeconds(UNIX_SECONDS_1980 + seconds, DateKind::Local);
}

double ToSeconds2001(const DateTime& date) {
    return static_cast<double>(
        FloorDiv(date.ticks - UNIX_SECONDS_2001 * DateTime::TICKS_PER_SECOND, DateTime::TICKS_PER_SECOND));
}

DateTime FromSeconds2001(double seconds) {
    // Checked before llround, whose result is unspecified when it does not fit.
    if (!std::isfinite(seconds) || std::fabs(seconds) > MAX_SECONDS) return {};
    const auto ticks = static_cast<int64_t>(std::llround(seconds * DateTime::TICKS_PER_SECOND));
    return {UNIX_SECONDS_2001 * DateTime::TICKS_PER_SECOND + ticks, DateKind::Local};
}

} // namespace DataTree::Dates
