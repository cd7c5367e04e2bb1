#pragma once

#include <glm/vec2.hpp>
#include <optional>

namespace Engine {
class Camera;
struct Ray;
} // namespace Engine

namespace Engine::UI {

class RectTransform;

// The ray through a screen pixel (origin bottom left) that pointer hits on UI follow: the camera's ray, or with no
// camera straight into the overlay's pixel space.
[[nodiscard]] Ray PointerRay(glm::vec2 pixel, const Camera* camera);

// Where the pointer's ray through the pixel meets the plane of the rectangle, in the rectangle's local space (the
// origin at its pivot); none when the ray runs parallel to that plane or meets it behind the camera. The point may
// lie outside the rectangle, so that a drag can go on past the edge of what it drags.
[[nodiscard]] std::optional<glm::vec2> ScreenPointToLocal(const RectTransform& rect, glm::vec2 pixel,
                                                          const Camera* camera);

} // namespace Engine::UI
