#pragma once

#include "foundation/tween/TweenVector3.h"

#include <memory>

namespace BookPlayer {

class BaseBehaviour;

// Turns a book object through its rotation as the book data gives it (the authoring tool's Euler angles, in
// degrees), so that the object's data rotation and its engine transform stay one. Unless told otherwise each axis
// goes the shorter way round: 350 to 10 turns 20 degrees forward. A node that goes while the tween runs is logged
// ("target is null on TweenRotate") and left alone.
class TweenRotate : public Tween::TweenVector3 {
public:
    // Off: start and end angles are used as they are.
    bool disableFixing = false;
    // The book object found on the target when the tween starts.
    Engine::Handle<BaseBehaviour> node;

    // An unstarted turn of the book object, of max(time, 0) seconds, beginning after the delay. The caller sets
    // the end (To, or ToX for the first angle alone), then starts it.
    static std::shared_ptr<TweenRotate> Rotate(BaseBehaviour& target, float time, float delay);

    std::shared_ptr<TweenRotate> DisableAngleFixing();

    void Init() override;
    void Apply() override;
    void Reset() override;
};

} // namespace BookPlayer
