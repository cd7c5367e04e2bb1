/*
 * Moves a target between two points, either as a transform position or as a UI rect's anchored
 * position. Init picks the mode by filling rectTransform, takes missing axes from the current
 * position, then lets a start or end object replace them. Each Apply reads the position afresh,
 * has TweenVector3::Apply blend it and run the callback, and writes the result back.
 */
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

glm::vec3 AnchoredOf(const TweenTarget& target) {
    const Engine::Transform* transform = target.Transform();
    const auto* rect = transform ? transform->Owner().GetBehaviour<Engine::UI::RectTransform>() : nullptr;
    return rect ? glm::vec3(rect->AnchoredPosition(), 0.0f) : glm::vec3(0.0f);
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
    rectTransform = isAnchored ? transform->Owner().GetBehaviour<Engine::UI::RectTransform>() : nullptr;
    if (Engine::UI::RectTransform* rect = rectTransform.Get()) {
        TweenVector3::Init(glm::vec3(rect->AnchoredPosition(), 0.0f));
        // IsNull only tells whether a target was given, so one that has been destroyed or has no
        // rect still replaces the start, with zero.
        if (!startTransform.IsNull()) start = AnchoredOf(startTransform);
        if (!endTransform.IsNull()) end = AnchoredOf(endTransform);
        return;
    }
    TweenVector3::Init(PositionOf(*transform, isLocal));
    // Must follow TweenVector3::Init: the other object's position replaces all three axes, even
    // one set by FromX. A destroyed object gives no transform, and the values from Init stay.
    if (const Engine::Transform* from = startTransform.Transform()) start = PositionOf(*from, isLocal);
    if (const Engine::Transform* to = endTransform.Transform()) end = PositionOf(*to, isLocal);
}

void Tween::TweenMove::Apply() {
    Engine::Transform* transform = LiveTransform();
    if (!transform) {
        Engine::Log::Info(TargetGone);
        return;
    }
    if (Engine::UI::RectTransform* rect = rectTransform.Get()) {
        TweenVector3::Apply(glm::vec3(rect->AnchoredPosition(), 0.0f));
        // Rounding comes after the callback has run, so the callback gets the unrounded value.
        if (snap) valueVector3 = Snapped(valueVector3);
        rect->SetAnchoredPosition(glm::vec2(valueVector3));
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
