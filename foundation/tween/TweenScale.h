#pragma once

#include "foundation/tween/TweenVector3.h"

// Scales an engine object; always its local scale. When the target has been destroyed each step logs
// "target is null on TweenScale" and the tween goes on to its end.
class Tween::TweenScale : public Tween::TweenVector3 {
public:
    void Init() override;
    void Apply() override;
};
