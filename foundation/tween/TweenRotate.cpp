/*
 * Turns a target either by blending Euler angles or, after Around, by adding a small turn about a
 * world axis at each step. Init reads the angles and shifts each axis to its shorter way; Apply
 * then blends them through TweenVector3::Apply. The Around path returns before that blend, so it
 * ignores start and end and does not run the vector callback.
 */
#include "foundation/tween/TweenRotate.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace {

constexpr const char* TargetGone = "target is null on TweenRotate";
constexpr float FullTurn = 360.0f;

glm::vec3 AnglesOf(const Engine::Transform& transform, bool local) {
    return local ? transform.LocalEulerAngles() : transform.EulerAngles();
}

} // namespace

std::shared_ptr<Tween::TweenRotate> Tween::TweenRotate::DisableAngleFixing() {
    disableFixing = true;
    return Me<TweenRotate>();
}

std::shared_ptr<Tween::TweenRotate> Tween::TweenRotate::Around(glm::vec3 point, glm::vec3 axis, float angle) {
    aroundPoint = point;
    aroundAxis = axis;
    aroundAngle = angle;
    rotateRound = true;
    return Me<TweenRotate>();
}

// Compares the gap with s lowered a turn (a), unchanged (b) and with e lowered a turn (c). For 350
// to 10 they are 20, 340 and 700, so s becomes -10; for 10 to 350, c is 20 and e becomes -10.
void Tween::TweenRotate::FixAngles(float& s, float& e) {
    const float a = std::fabs(s - FullTurn - e);
    const float b = std::fabs(s - e);
    const float c = std::fabs(s - (e - FullTurn));
    if (a < b && a < c) {
        s -= FullTurn;
    } else if (c < a && c < b) {
        e -= FullTurn;
    }
}

void Tween::TweenRotate::Init() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        Engine::Log::Info(TargetGone);
        TweenVector3::Init(glm::vec3(0.0f));
    } else {
        TweenVector3::Init(AnglesOf(*transform, isLocal));
        if (const Engine::Transform* from = startTransform.Transform()) start = AnglesOf(*from, isLocal);
        if (const Engine::Transform* to = endTransform.Transform()) end = AnglesOf(*to, isLocal);
    }
    // Without fixing, 0 to 360 stays a full turn; with it, e drops to 0 and nothing turns.
    if (disableFixing) return;
    for (int axis = 0; axis < 3; ++axis)
        FixAngles(start[axis], end[axis]);
}

void Tween::TweenRotate::Apply() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        Engine::Log::Info(TargetGone);
        return;
    }
    if (rotateRound) {
        const float length = glm::length(aroundAxis);
        // A zero axis has no direction and would divide by zero below.
        if (length <= 0.0f) return;
        const glm::quat turn = glm::angleAxis(aroundAngle * easevalue * Engine::Math::DEG_TO_RAD, aroundAxis / length);
        transform->SetPosition(aroundPoint + turn * (transform->Position() - aroundPoint));
        // Normalized at each step, as rounding errors in the repeated products would otherwise
        // pull the rotation off unit length.
        transform->SetRotation(glm::normalize(turn * transform->Rotation()));
        return;
    }
    TweenVector3::Apply(AnglesOf(*transform, isLocal));
    if (isLocal) {
        transform->SetLocalEulerAngles(valueVector3);
    } else {
        transform->SetEulerAngles(valueVector3);
    }
}

void Tween::TweenRotate::Reset() {
    TweenVector3::Reset();
    rotateRound = false;
    disableFixing = false;
}
