/*
 * Turns a screen pixel into a point on a UI rectangle. The pixel becomes a ray, the ray is moved
 * into the rectangle's local space, where the rectangle lies in the plane z = 0, and the
 * crossing's x and y are the answer. The containment test builds on that crossing, so a ray that
 * misses the plane counts as outside.
 */
#include "engine/ui/RectUtility.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

namespace Engine::UI {
namespace {

// Rays closer than this to the plane (as the cosine of their angle to it) miss it.
constexpr float PARALLEL = 1e-6F;

} // namespace

Ray RectUtility::ScreenPointToRay(glm::vec2 pixel, const Camera* camera) {
    if (camera != nullptr) return camera->ScreenPointToRay(pixel);
    return Ray{glm::vec3(pixel, -Graphics::OVERLAY_DEPTH), glm::vec3(0.0F, 0.0F, 1.0F)};
}

bool RectUtility::ScreenPointToLocalPoint(const RectTransform& rect, glm::vec2 pixel, const Camera* camera,
                                          glm::vec2& local) {
    const Ray ray = ScreenPointToRay(pixel, camera);
    const glm::mat4 toLocal = rect.GetTransform().WorldToLocal();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0F));
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0F));
    if (std::abs(direction.z) < PARALLEL * glm::length(direction)) return false;
    // Solves origin.z + along * direction.z = 0: an origin at z = -10 with a direction z of 2
    // gives 5. A negative result lies behind the ray's start, and `local` is then left untouched.
    const float along = -origin.z / direction.z;
    if (along < 0.0F) return false;
    local = glm::vec2(origin + (along * direction));
    return true;
}

bool RectUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 pixel, const Camera* camera) {
    glm::vec2 local{0.0F};
    return ScreenPointToLocalPoint(rect, pixel, camera, local) && rect.GetRect().Contains(local);
}

} // namespace Engine::UI
