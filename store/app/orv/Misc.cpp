/*
 * Stateless helpers that convert dates and colours, build a localized day count and pass on
 * platform readings. Conversions handle bad input without throwing: dates outside the 32-bit range
 * are clamped, and text that is not a colour gives an empty result.
 */
#include "store/app/orv/Misc.h"

#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "store/services/UserPreferences.h"

#include <array>
#include <fmt/format.h>
#include <limits>

namespace BookStore::Orv {
namespace {

// An empty result marks a character that is no digit, which keeps it apart from the valid value 0.
std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

} // namespace

bool Misc::InternetAvailable() {
    return Engine::Runtime::Current().GetPlatform().Reachable();
}

std::int32_t Misc::UnixTime(const DataTree::DateTime& date) {
    const std::int64_t seconds = date.ticks / DataTree::DateTime::TICKS_PER_SECOND;
    // The limits are checked while the value is still 64 bits wide; narrowing 2147483648 first
    // would turn it into -2147483648.
    if (seconds > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (seconds < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(seconds);
}

std::int32_t Misc::UnixTimeNow() {
    return UserPreferences::UnixTimeNow();
}

std::optional<Engine::Color32> Misc::HexToColor(std::string_view hex) {
    constexpr std::size_t DIGITS = 6;
    // Longer text passes and its tail is ignored. A leading # does not, since it fails as a digit
    // below.
    if (hex.size() < DIGITS) return std::nullopt;
    std::array<std::uint8_t, 3> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte i comes from characters 2i and 2i + 1: in FF8000, byte 1 reads 8 and 0, giving 8 *
        // 16 + 0 = 128.
        const auto high = HexDigit(hex[2 * i]);
        const auto low = HexDigit(hex[(2 * i) + 1]);
        if (!high || !low) return std::nullopt;
        bytes.at(i) = static_cast<std::uint8_t>((*high * 16) + *low);
    }
    return Engine::Color32{bytes[0], bytes[1], bytes[2], 255};
}

std::string Misc::ColorToHex(Engine::Color32 color) {
    // Alpha is dropped, so a colour sent through text and back returns with alpha 255.
    return fmt::format("{:02X}{:02X}{:02X}", color.r, color.g, color.b);
}

std::string Misc::GetDaysString(int days, int size) {
    // The default also covers 0, negative counts and numbers such as 21 or 22; the choice looks at
    // the whole number, not its last digit.
    const char* term = "days_4";
    if (days == 1) {
        term = "days_1";
    } else if (days >= 2 && days <= 4) {
        term = "days_234";
    }
    const std::string count = size > 0 ? fmt::format("<size={}>{}</size>", size, days) : std::to_string(days);
    return Engine::Localization::Fill(Engine::Localization::Current().GetTranslation(term), {count});
}

int Misc::GetSDKInt() {
    return Engine::Runtime::Current().GetPlatform().Device().apiLevel;
}

} // namespace BookStore::Orv
