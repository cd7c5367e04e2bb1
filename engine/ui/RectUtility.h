#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class Camera;
struct Ray;
} // namespace Engine

namespace Engine::UI {

class RectTransform;

// Screen pixels and UI rectangles. A null camera means the overlay's view: pixels straight into the screen.
class RectUtility {
public:
    // The ray through a pixel, from the camera or the overlay's view.
    [[nodiscard]] static Ray ScreenPointToRay(glm::vec2 pixel, const Camera* camera);
    // Where the ray through the pixel meets the rectangle's plane, in its local space (origin at the pivot), so
    // rotation and scale are followed; false when the ray runs parallel to the plane or meets it behind.
    [[nodiscard]] static bool ScreenPointToLocalPoint(const RectTransform& rect, glm::vec2 pixel, const Camera* camera,
                                                      glm::vec2& local);
    [[nodiscard]] static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 pixel,
                                                           const Camera* camera);
};

} // namespace Engine::UI
