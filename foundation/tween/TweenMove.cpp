#include "foundation/tween/TweenMove.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace {

constexpr const char* TargetGone = "target is null on TweenMove";

glm::vec3 PositionOf(const Engine::Transform& transform, bool local) {
    return local ? transform.LocalPosition() : transform.Position();
}

glm::vec3 Snapped(glm::vec3 value) {
    return {Engine::Math::Round(value.x), Engine::Math::Round(value.y), Engine::Math::Round(value.z)};
}

} // namespace

std::shared_ptr<Tween::TweenVector3> Tween::TweenMove::Snap() {
    return SetSnap(true);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenMove::SetSnap(bool value) {
    snap = value;
    return Me<TweenVector3>();
}

void Tween::TweenMove::Init() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        // No object to read: the given axes still run from their values, the others from zero.
        Engine::Log::Info(TargetGone);
        TweenVector3::Init(glm::vec3(0.0f));
        return;
    }
    TweenVector3::Init(PositionOf(*transform, isLocal));
    if (const Engine::Transform* from = startTransform.Transform()) start = PositionOf(*from, isLocal);
    if (const Engine::Transform* to = endTransform.Transform()) end = PositionOf(*to, isLocal);
}

void Tween::TweenMove::Apply() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        Engine::Log::Info(TargetGone);
        return;
    }
    TweenVector3::Apply(PositionOf(*transform, isLocal));
    if (snap) valueVector3 = Snapped(valueVector3);
    if (isLocal) {
        transform->SetLocalPosition(valueVector3);
    } else {
        transform->SetPosition(valueVector3);
    }
}
