#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// Below this the local frame has collapsed and no direction can be taken back into it.
constexpr float DEGENERATE_DETERMINANT = 1e-12f;

} // namespace

void Collider::OnEnable() {
    PhysicsWorld::Current().Add(*this);
}

void Collider::OnDisable() {
    if (RuntimeService<PhysicsWorld>::Exists()) PhysicsWorld::Current().Remove(*this);
}

std::optional<Collider::LocalRay> Collider::ToLocal(const Ray& ray) const {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    const float determinant = glm::determinant(glm::mat3(toWorld));
    if (std::abs(determinant) < DEGENERATE_DETERMINANT) return std::nullopt;
    const glm::mat4 toLocal = glm::inverse(toWorld);
    return LocalRay{glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)),
                    glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f)), toWorld, determinant < 0.0f};
}

RaycastHit Collider::MakeHit(const Ray& ray, const LocalRay& local, float t, glm::vec3 localNormal) const {
    // Normals go through the inverse transpose so that they stay perpendicular under non-uniform scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(local.toWorld)));
    RaycastHit hit;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = glm::normalize(normalMatrix * localNormal);
    hit.distance = t;
    hit.collider = const_cast<Collider*>(this);
    return hit;
}

} // namespace Engine
