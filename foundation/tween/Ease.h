#pragma once

#include "foundation/tween/Tween.h"

// The ease curves, one for each Tween::EaseType member and named like it: each maps a linear progress t to the
// eased progress, in 32-bit floats. All but spring take t as it comes; back and elastic leave [0, 1] on the way.
// The expo curves have no special case at their ends: easeInExpo(0) is 2^-10 and easeOutExpo(1) is 1 - 2^-10.
class Tween::Ease {
public:
    Ease() = delete;

    static float linear(float t);
    static float clerp(float t);
    static float spring(float t);
    static float easeInQuad(float t);
    static float easeOutQuad(float t);
    static float easeInOutQuad(float t);
    static float easeInCubic(float t);
    static float easeOutCubic(float t);
    static float easeInOutCubic(float t);
    static float easeInQuart(float t);
    static float easeOutQuart(float t);
    static float easeInOutQuart(float t);
    static float easeInQuint(float t);
    static float easeOutQuint(float t);
    static float easeInOutQuint(float t);
    static float easeInSine(float t);
    static float easeOutSine(float t);
    static float easeInOutSine(float t);
    static float easeInExpo(float t);
    static float easeOutExpo(float t);
    static float easeInOutExpo(float t);
    static float easeInCirc(float t);
    static float easeOutCirc(float t);
    static float easeInOutCirc(float t);
    static float easeInBounce(float t);
    static float easeOutBounce(float t);
    static float easeInOutBounce(float t);
    static float easeInBack(float t);
    static float easeOutBack(float t);
    static float easeInOutBack(float t);
    static float easeInElastic(float t);
    static float easeOutElastic(float t);
    static float easeInOutElastic(float t);
};
