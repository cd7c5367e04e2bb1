#pragma once

#include <cstdint>

namespace BookPlayer::Constants {

// The render layers of the player. A camera of a Popup, HUD or HUDPopup scene draws only its own layer; the other
// scenes draw the Default layer.
enum class Layer : int {
    Default = 0,
    UI = 4,
    ScreenFlip = 8,
    Popup = 9,
    HUD = 10,
    HUDPopup = 11,
};

[[nodiscard]] constexpr int LayerIndex(Layer layer) {
    return static_cast<int>(layer);
}
[[nodiscard]] constexpr std::uint32_t LayerMask(Layer layer) {
    return 1U << static_cast<unsigned>(layer);
}

} // namespace BookPlayer::Constants
