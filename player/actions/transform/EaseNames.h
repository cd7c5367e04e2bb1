#pragma once

#include "foundation/data/Map.h"
#include "foundation/tween/Tween.h"

namespace BookPlayer::Actions {

// The ease of an action entry, from "ease_type" ("easeIn", "easeOut", "easeInOut", or "easeNone") and
// "ease_function" (the family: "Power0" to "Power4", "Sine", "Expo", "Circ", "Bounce"). Names that make no ease
// give the linear one.
[[nodiscard]] Tween::EaseType EaseFromEntry(const DataTree::Map& data);

} // namespace BookPlayer::Actions
