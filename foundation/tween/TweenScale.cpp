/*
 * Blends a target's local scale between two values. Init fills missing axes from the scale at the
 * start, and each Apply reads the scale again so that axes without values keep it.
 */
#include "foundation/tween/TweenScale.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

constexpr const char* TargetGone = "target is null on TweenScale";

} // namespace

void Tween::TweenScale::Init() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        Engine::Log::Info(TargetGone);
        TweenVector3::Init(glm::vec3(0.0f));
        return;
    }
    TweenVector3::Init(transform->LocalScale());
    // Replaces the whole start, given axes included, so it has to come after TweenVector3::Init.
    if (const Engine::Transform* from = startTransform.Transform()) start = from->LocalScale();
    if (const Engine::Transform* to = endTransform.Transform()) end = to->LocalScale();
}

void Tween::TweenScale::Apply() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        Engine::Log::Info(TargetGone);
        return;
    }
    TweenVector3::Apply(transform->LocalScale());
    transform->SetLocalScale(valueVector3);
}
