#pragma once

#include "engine/core/Handle.h"
#include "foundation/tween/TweenVector3.h"

#include <memory>

namespace BookPlayer {

class BaseBehaviour;

// Turns a book object through its rotation as the book data gives it (the authoring tool's Euler angles in degrees,
// see BaseBehaviour::LocalRotation), each step through the object's setter, so that its data rotation and its
// engine transform stay one. Unless told otherwise each axis goes the shorter way round: 350 to 10 turns 20 degrees
// forward. Once the object is gone each step logs "target is null on TweenRotate" and changes nothing.
class TweenRotate : public Tween::TweenVector3 {
public:
    Engine::Handle<BaseBehaviour> node;
    // Off: start and end angles are used as they are.
    bool disableFixing = false;

    // Unstarted; max(time, 0) seconds after the delay. The caller sets the end (To, or ToX for the first angle
    // alone), then starts it.
    [[nodiscard]] static std::shared_ptr<TweenRotate> Rotate(BaseBehaviour& turned, float time, float delay);
    std::shared_ptr<TweenRotate> DisableAngleFixing();

    void Init() override;
    void Apply() override;
    void Reset() override;
};

} // namespace BookPlayer
