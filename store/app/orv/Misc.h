#pragma once

#include "engine/render/Color.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace BookStore::Orv {

// Small helpers of the store's screens.
class Misc {
public:
    Misc() = delete;

    // Whether the device reports the network as reachable.
    [[nodiscard]] static bool InternetAvailable();
    // Whole seconds from 1970-01-01 00:00:00 to the date, as a clock reading with no time-zone conversion, cut toward
    // zero and saturated to 32 bits.
    [[nodiscard]] static std::int32_t UnixTime(const DataTree::DateTime& date);
    // UnixTime of the device's local clock reading now.
    [[nodiscard]] static std::int32_t UnixTimeNow();
    // The first six characters as red, green and blue bytes in hexadecimal, either case; alpha 255. None for text
    // that does not start with six hexadecimal digits.
    [[nodiscard]] static std::optional<Engine::Color32> HexToColor(std::string_view hex);
    // Red, green and blue as six upper-case hexadecimal digits.
    [[nodiscard]] static std::string ColorToHex(Engine::Color32 color);
    // The count with its word for days: "days_1" for 1, "days_234" for 2 to 4, "days_4" for the rest. A `size` above
    // 0 writes the count in a size tag of that size.
    [[nodiscard]] static std::string GetDaysString(int days, int size);
    // The system's SDK level.
    [[nodiscard]] static int GetSDKInt();
};

} // namespace BookStore::Orv
