#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace Engine {
class Camera;
class Transform;
} // namespace Engine

// The motion shared by what scrolls under a finger (scroll windows and texts): progress runs from 0 at the top of
// the content to 1 at its bottom, leaves that range while dragged and coasts back after a release.
namespace BookPlayer::Components::ScrollMotion {

// Past either end the content moves by `share` of the excess.
[[nodiscard]] float RubberBand(float progress, float share);

// One frame while the finger is down: the speed follows the movement since the last frame.
void Follow(float progress, float& prevProgress, float& speed);

// One frame of coasting after a release, `dt` seconds long: the speed decays and, past either end, the progress is
// pulled back; the progress to show next. The speed stops once it is too small to see.
[[nodiscard]] float Coast(float progress, float& speed, float dt);

// A screen pixel, seen through the camera, in the space of the transform's parent; none without a camera.
[[nodiscard]] std::optional<glm::vec3> PointerInParent(const Engine::Camera* camera, const Engine::Transform& transform,
                                                       glm::vec2 pixel);

} // namespace BookPlayer::Components::ScrollMotion
