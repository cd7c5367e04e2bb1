/*
 * Tweens a book object's data rotation rather than its engine transform. The object is held by a
 * handle and looked up at each use, as it may go while the tween waits or runs.
 */
#include "player/tween/TweenRotate.h"

#include "engine/core/Log.h"
#include "foundation/tween/TweenRotate.h"
#include "player/model/BaseBehaviour.h"

#include <algorithm>

namespace BookPlayer {
namespace {

constexpr const char* TARGET_GONE = "target is null on TweenRotate";

} // namespace

// Negative times count as zero: a delay of 0.5 gives a runningTime of -0.5, a delay of -1 gives
// none.
std::shared_ptr<TweenRotate> TweenRotate::Rotate(BaseBehaviour& turned, float time, float delay) {
    auto tween = std::make_shared<TweenRotate>();
    tween->node = &turned;
    tween->target = TweenTarget(&turned);
    tween->time = std::max(time, 0.0f);
    // A pending delay is kept as negative running time.
    tween->runningTime = -std::max(delay, 0.0f);
    return tween;
}

std::shared_ptr<TweenRotate> TweenRotate::DisableAngleFixing() {
    disableFixing = true;
    return Me<TweenRotate>();
}

void TweenRotate::Init() {
    const BaseBehaviour* turned = node.Get();
    if (!turned) Engine::Log::Info(TARGET_GONE);
    TweenVector3::Init(turned ? turned->LocalRotation() : glm::vec3(0.0f));
    // The angles are fixed only after the base Init, which settles start and end.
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
    // The base works out valueVector3 from the current rotation, so it must run before the setter.
    TweenVector3::Apply(turned->LocalRotation());
    turned->SetLocalRotation(valueVector3);
}

void TweenRotate::Reset() {
    TweenVector3::Reset();
    disableFixing = false;
}

} // namespace BookPlayer
