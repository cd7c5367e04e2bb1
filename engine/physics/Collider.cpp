#include "engine/physics/Collider.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

void Collider::OnEnable() {
    PhysicsWorld::Current().Add(*this);
}

void Collider::OnDisable() {
    if (RuntimeService<PhysicsWorld>::Exists()) PhysicsWorld::Current().Remove(*this);
}

Collider::LocalRay Collider::ToLocal(const Ray& ray) const {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    // A collider flattened to nothing along an axis is still hit in its plane; the sign of the inverse tells the
    // winding then, since the flat axis it stands in for has a side of its own.
    const glm::mat4 toLocal = Math::InverseAffine(toWorld);
    return LocalRay{glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)),
                    glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f)), toWorld,
                    glm::determinant(glm::mat3(toLocal)) < 0.0f};
}

RaycastHit Collider::MakeHit(const Ray& ray, const LocalRay& local, float t, glm::vec3 localNormal) const {
    // Normals go through the inverse transpose so that they stay perpendicular under non-uniform scale.
    const glm::mat3 normalMatrix = glm::transpose(Math::InverseLinear(glm::mat3(local.toWorld)));
    RaycastHit hit;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = glm::normalize(normalMatrix * localNormal);
    hit.distance = t;
    hit.collider = const_cast<Collider*>(this);
    return hit;
}

} // namespace Engine
