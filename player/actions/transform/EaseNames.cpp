/*
 * Turns the two ease names of an action entry into one tween ease, with the family choosing a row
 * and the direction a column. The order of the direction table and of each family's members must
 * agree, since the position found in one indexes the other.
 */
#include "player/actions/transform/EaseNames.h"

#include "player/actions/ActionData.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace BookPlayer::Actions {
namespace {

using Ease = Tween::EaseType;

// One family's three members: in, out, in and out.
struct Family {
    std::string_view function;
    std::array<Ease, 3> members;
};

constexpr std::array<Family, 8> FAMILIES{{
    {"Power1", {Ease::easeInQuad, Ease::easeOutQuad, Ease::easeInOutQuad}},
    {"Power2", {Ease::easeInCubic, Ease::easeOutCubic, Ease::easeInOutCubic}},
    {"Power3", {Ease::easeInQuart, Ease::easeOutQuart, Ease::easeInOutQuart}},
    {"Power4", {Ease::easeInQuint, Ease::easeOutQuint, Ease::easeInOutQuint}},
    {"Sine", {Ease::easeInSine, Ease::easeOutSine, Ease::easeInOutSine}},
    {"Expo", {Ease::easeInExpo, Ease::easeOutExpo, Ease::easeInOutExpo}},
    {"Circ", {Ease::easeInCirc, Ease::easeOutCirc, Ease::easeInOutCirc}},
    {"Bounce", {Ease::easeInBounce, Ease::easeOutBounce, Ease::easeInOutBounce}},
}};

constexpr std::array<std::string_view, 3> DIRECTIONS{"easeIn", "easeOut", "easeInOut"};

} // namespace

Tween::EaseType EaseFromEntry(const DataTree::Map& data) {
    const std::string type = ActionData::Text(data, "ease_type").value_or("");
    const std::string function = ActionData::Text(data, "ease_function").value_or("");
    // Either name alone is enough for a linear ease, whatever the other one says.
    if (type == "easeNone" || function == "Power0") return Ease::linear;
    const auto family = std::ranges::find(FAMILIES, std::string_view(function), &Family::function);
    const auto direction = std::ranges::find(DIRECTIONS, std::string_view(type));
    if (family == FAMILIES.end() || direction == DIRECTIONS.end()) return Ease::linear;
    // For example, Power2 with easeInOut finds the second row and index 2, which gives
    // easeInOutCubic.
    return family->members[static_cast<std::size_t>(direction - DIRECTIONS.begin())];
}

} // namespace BookPlayer::Actions
