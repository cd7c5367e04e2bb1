#pragma once

#include "engine/input/PointerEventData.h"
#include "player/model/Node.h"

#include <glm/geometric.hpp>

namespace BookPlayer::Actions::Taps {

// How far, squared in screen pixels, a finger may move between press and release for a tap on a picture.
inline constexpr float MAX_TAP_TRAVEL_SQUARED = 600.0f;

// The book node that took the press, when the click is a tap: the finger came up where it went down and no drag
// began. None otherwise.
[[nodiscard]] inline Node* TappedNode(const Engine::PointerEventData& data) {
    const Engine::Object* pressed = data.pressed.Get();
    if (!pressed || data.dragging) return nullptr;
    const glm::vec2 travel = data.position - data.pressPosition;
    if (glm::dot(travel, travel) >= MAX_TAP_TRAVEL_SQUARED) return nullptr;
    return pressed->GetBehaviour<Node>();
}

[[nodiscard]] inline bool IsTap(const Engine::PointerEventData& data) {
    return TappedNode(data) != nullptr;
}

} // namespace BookPlayer::Actions::Taps
