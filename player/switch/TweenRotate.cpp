#include "player/switch/TweenRotate.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/tween/TweenRotate.h"
#include "player/model/BaseBehaviour.h"

#include <algorithm>

namespace BookPlayer {
namespace {

constexpr const char* TARGET_GONE = "target is null on TweenRotate";

} // namespace

std::shared_ptr<TweenRotate> TweenRotate::Rotate(BaseBehaviour& target, float time, float delay) {
    auto tween = std::make_shared<TweenRotate>();
    tween->target = TweenTarget(&target);
    tween->time = std::max(time, 0.0f);
    // A pending delay is held as negative running time; a negative delay begins at once.
    tween->runningTime = -std::max(delay, 0.0f);
    return tween;
}

std::shared_ptr<TweenRotate> TweenRotate::DisableAngleFixing() {
    disableFixing = true;
    return Me<TweenRotate>();
}

// A start or end taken from another object means nothing here: the node's own rotation fills what was not set.
void TweenRotate::Init() {
    Engine::Transform* transform = LiveTransform();
    node = transform ? transform->Owner().GetBehaviour<BaseBehaviour>() : nullptr;
    const BaseBehaviour* turned = node.Get();
    TweenVector3::Init(turned ? turned->LocalRotation() : glm::vec3(0.0f));
    if (disableFixing) return;
    for (int axis = 0; axis < 3; ++axis)
        Tween::TweenRotate::FixAngles(start[axis], end[axis]);
}

void TweenRotate::Apply() {
    BaseBehaviour* turned = node.Get();
    if (!turned) {
        Engine::Log::Info(TARGET_GONE);
        return;
    }
    TweenVector3::Apply(turned->LocalRotation());
    turned->SetLocalRotation(valueVector3);
}

void TweenRotate::Reset() {
    TweenVector3::Reset();
    disableFixing = false;
}

} // namespace BookPlayer
