#pragma once

#include "foundation/tween/TweenBase.h"

// A timer: applies nothing and evaluates no ease; once `time` seconds have passed it stops (onFinal, onStop), then
// calls onComplete, the action given to Tween::Delay, and onFinal again.
class Tween::TweenDelay : public Tween::Base {
public:
    void Update() override;
};
