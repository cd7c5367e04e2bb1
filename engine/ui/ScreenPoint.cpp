#include "engine/ui/ScreenPoint.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine::UI {
namespace {

// Below this cosine between the ray and the plane the crossing is too far off to be of use.
constexpr float PARALLEL = 1e-6F;

} // namespace

Ray PointerRay(glm::vec2 pixel, const Camera* camera) {
    if (camera != nullptr) return camera->ScreenPointToRay(pixel);
    return Ray{glm::vec3(pixel, -Graphics::OVERLAY_DEPTH), glm::vec3(0.0F, 0.0F, 1.0F)};
}

std::optional<glm::vec2> ScreenPointToLocal(const RectTransform& rect, glm::vec2 pixel, const Camera* camera) {
    const Ray ray = PointerRay(pixel, camera);
    const glm::mat4 toLocal = rect.GetTransform().WorldToLocal();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0F));
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0F));
    if (std::abs(direction.z) < PARALLEL * glm::length(direction)) return std::nullopt;
    const float along = -origin.z / direction.z;
    if (along < 0.0F) return std::nullopt;
    return glm::vec2(origin + (along * direction));
}

} // namespace Engine::UI
