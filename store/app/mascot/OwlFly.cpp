/*
 * Moves the object each frame in two legs, first to the waypoint and then to the end point, with
 * _isLanding telling which leg runs. A leg ends by height alone, so the waypoint is expected above
 * the start and the end point below the waypoint.
 */
#include "store/app/mascot/OwlFly.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

namespace BookStore {
namespace {

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float step) {
    const glm::vec3 way = to - from;
    const float length = glm::length(way);
    // Returns the target itself on the last step, which lets the height tests in Update succeed:
    // from 10 away with a step of 4 it moves 4, 4, then lands exactly.
    if (length <= step || length == 0.0F) return to;
    return from + (way * (step / length));
}

} // namespace

void OwlFly::Update() {
    Engine::Transform& transform = GetTransform();
    const Engine::Object* parent = GetObject().Parent();
    const float scale = parent ? parent->GetTransform().LossyScale().x : 1.0F;
    // At speed 400, a parent scale of 0.5 and a frame of 0.02 seconds, the step is 4 world units.
    const float step = _speed * scale * Engine::Time::DeltaTime();
    if (!_isLanding) {
        if (!_intermediatePosition) return;
        const glm::vec3 waypoint = _intermediatePosition->GetTransform().Position();
        // The height is the one moved to: under a scaled parent, the one read back falls a hair short of it.
        const glm::vec3 next = MoveTowards(transform.Position(), waypoint, step);
        transform.SetPosition(next);
        if (next.y >= waypoint.y) {
            _isLanding = true;
            if (parent) GetObject().SetSiblingIndex(parent->Children().size() - 1);
        }
        return;
    }
    if (!_endPosition) return;
    const glm::vec3 end = _endPosition->GetTransform().Position();
    const glm::vec3 next = MoveTowards(transform.Position(), end, step / 2);
    transform.SetPosition(next);
    if (next.y <= end.y) SetEnabled(false);
}

} // namespace BookStore
