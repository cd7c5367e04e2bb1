#pragma once

#include "foundation/tween/TweenVector3.h"

#include <memory>

// Moves an engine object, in local or world space. When the target has been destroyed each step logs
// "target is null on TweenMove" and the tween goes on to its end.
class Tween::TweenMove : public Tween::TweenVector3 {
public:
    // Round every component to a whole number, halves to even.
    bool snap = false;

    std::shared_ptr<TweenVector3> Snap();
    std::shared_ptr<TweenVector3> SetSnap(bool value);

    void Init() override;
    void Apply() override;
};
