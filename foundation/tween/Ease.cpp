/*
 * Computes eased progress from linear progress with stateless functions, and picks one of them by
 * its enumeration value through a table. Most families have an accelerating curve, a decelerating
 * one that is the same shape turned half round, and a combined one. The combined curves double t
 * into s, run the accelerating half while s is below 1 and the decelerating half after it, and
 * halve the results so that both meet at 0.5.
 */
#include "foundation/tween/Ease.h"

#include <array>
#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 6.28318530717959f;
constexpr float HalfPi = Pi / 2.0f;
// How far the back curves pull back.
constexpr float BackOvershoot = 1.70158f;
constexpr float BackInOutOvershoot = 2.5949094f; // 1.70158 x 1.525
// Period and phase of the elastic curves.
constexpr float ElasticPeriod = 0.3f;
// A quarter of ElasticPeriod, which puts the sine at -1 where the elastic curves need it:
// easeOutElastic tends to 1 - 1 = 0 at its start and easeInElastic to 1 at its end. Change both
// constants together.
constexpr float ElasticShift = 0.075f;
// The square of BounceSpan (2.75 x 2.75 = 7.5625), so a parabola of this scale rises by exactly 1
// over a width of 1 / 2.75.
constexpr float BounceScale = 7.5625f;
constexpr float BounceSpan = 2.75f;

float Pow2(float exponent) {
    return std::pow(2.0f, exponent);
}

// One table, in the order of the enumeration.
using Curve = float (*)(float);
// GetEaseFunction indexes this by the enumeration's number, so an entry out of order silently
// selects another curve. An entry too many does not compile, but one too few leaves a null pointer
// at the end.
constexpr std::array<Curve, Tween::EaseTypeCount> Curves{
    Tween::Ease::linear,        Tween::Ease::clerp,          Tween::Ease::spring,
    Tween::Ease::easeInQuad,    Tween::Ease::easeOutQuad,    Tween::Ease::easeInOutQuad,
    Tween::Ease::easeInCubic,   Tween::Ease::easeOutCubic,   Tween::Ease::easeInOutCubic,
    Tween::Ease::easeInQuart,   Tween::Ease::easeOutQuart,   Tween::Ease::easeInOutQuart,
    Tween::Ease::easeInQuint,   Tween::Ease::easeOutQuint,   Tween::Ease::easeInOutQuint,
    Tween::Ease::easeInSine,    Tween::Ease::easeOutSine,    Tween::Ease::easeInOutSine,
    Tween::Ease::easeInExpo,    Tween::Ease::easeOutExpo,    Tween::Ease::easeInOutExpo,
    Tween::Ease::easeInCirc,    Tween::Ease::easeOutCirc,    Tween::Ease::easeInOutCirc,
    Tween::Ease::easeInBounce,  Tween::Ease::easeOutBounce,  Tween::Ease::easeInOutBounce,
    Tween::Ease::easeInBack,    Tween::Ease::easeOutBack,    Tween::Ease::easeInOutBack,
    Tween::Ease::easeInElastic, Tween::Ease::easeOutElastic, Tween::Ease::easeInOutElastic,
};

} // namespace

Tween::EaseFunction Tween::GetEaseFunction(EaseType type) {
    const auto index = static_cast<std::int32_t>(type);
    // A value outside the enumeration, such as a bad number from a cast, gets a usable curve
    // instead of reading past the table.
    if (index < 0 || index >= EaseTypeCount) return Ease::easeInOutQuad;
    return Curves[static_cast<std::size_t>(index)];
}

float Tween::Ease::linear(float t) {
    return t;
}

float Tween::Ease::clerp(float t) {
    return t;
}

float Tween::Ease::spring(float t) {
    // Beyond 1 the base 1 - u below would be negative, and a negative base with the exponent 2.2
    // gives NaN. At u = 1 the sine term is multiplied by 0 and the result is exactly 1.
    const float u = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (u + std::sin(u * Pi * (0.2f + 2.5f * u * u * u)) * std::pow(1.0f - u, 2.2f)) * (1.0f + 1.2f * (1.0f - u));
}

float Tween::Ease::easeInQuad(float t) {
    return t * t;
}

float Tween::Ease::easeOutQuad(float t) {
    return -t * (t - 2.0f);
}

float Tween::Ease::easeInOutQuad(float t) {
    const float s = t * 2.0f;
    if (s < 1.0f) return s * s / 2.0f;
    // For t = 0.75, s is 1.5 and this gives -(0.5 x -1.5 - 1) / 2 = 0.875, the mirror of 0.125 at
    // t = 0.25.
    return -((s - 1.0f) * (s - 3.0f) - 1.0f) / 2.0f;
}

float Tween::Ease::easeInCubic(float t) {
    return t * t * t;
}

float Tween::Ease::easeOutCubic(float t) {
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float Tween::Ease::easeInOutCubic(float t) {
    const float s = t * 2.0f;
    if (s < 1.0f) return s * s * s / 2.0f;
    const float u = s - 2.0f;
    return (u * u * u + 2.0f) / 2.0f;
}

float Tween::Ease::easeInQuart(float t) {
    return t * t * t * t;
}

float Tween::Ease::easeOutQuart(float t) {
    const float u = t - 1.0f;
    // An even power loses the sign of u, so it is subtracted from 1 where the cubic and quintic
    // curves add it: t = 0.5 gives 1 - 0.0625 = 0.9375.
    return -(u * u * u * u - 1.0f);
}

float Tween::Ease::easeInOutQuart(float t) {
    const float s = t * 2.0f;
    if (s < 1.0f) return s * s * s * s / 2.0f;
    const float u = s - 2.0f;
    return -(u * u * u * u - 2.0f) / 2.0f;
}

float Tween::Ease::easeInQuint(float t) {
    return t * t * t * t * t;
}

float Tween::Ease::easeOutQuint(float t) {
    const float u = t - 1.0f;
    return u * u * u * u * u + 1.0f;
}

float Tween::Ease::easeInOutQuint(float t) {
    const float s = t * 2.0f;
    if (s < 1.0f) return s * s * s * s * s / 2.0f;
    const float u = s - 2.0f;
    return (u * u * u * u * u + 2.0f) / 2.0f;
}

float Tween::Ease::easeInSine(float t) {
    return 1.0f - std::cos(t * HalfPi);
}

float Tween::Ease::easeOutSine(float t) {
    return std::sin(t * HalfPi);
}

float Tween::Ease::easeInOutSine(float t) {
    return -(std::cos(Pi * t) - 1.0f) / 2.0f;
}

float Tween::Ease::easeInExpo(float t) {
    return Pow2(10.0f * (t - 1.0f));
}

float Tween::Ease::easeOutExpo(float t) {
    return 1.0f - Pow2(-10.0f * t);
}

float Tween::Ease::easeInOutExpo(float t) {
    const float s = t * 2.0f;
    if (s < 1.0f) return Pow2(10.0f * (s - 1.0f)) / 2.0f;
    return (2.0f - Pow2(-10.0f * (s - 1.0f))) / 2.0f;
}

float Tween::Ease::easeInCirc(float t) {
    // Needs t within [-1, 1]; past that the root's argument is negative and the result is NaN.
    return -(std::sqrt(1.0f - t * t) - 1.0f);
}

float Tween::Ease::easeOutCirc(float t) {
    const float u = t - 1.0f;
    return std::sqrt(1.0f - u * u);
}

float Tween::Ease::easeInOutCirc(float t) {
    const float s = t * 2.0f;
    if (s < 1.0f) return -(std::sqrt(1.0f - s * s) - 1.0f) / 2.0f;
    const float u = s - 2.0f;
    return (std::sqrt(1.0f - u * u) + 1.0f) / 2.0f;
}

float Tween::Ease::easeInBounce(float t) {
    return 1.0f - easeOutBounce(1.0f - t);
}

float Tween::Ease::easeOutBounce(float t) {
    // Four parabolas, each touching 1 where the next begins. The second has its low point of 0.75
    // at 1.5 / 2.75 and is back at 0.25 + 0.75 = 1 at 2 / 2.75; the later ones are narrower and
    // shallower in the same way.
    if (t < 1.0f / BounceSpan) return BounceScale * t * t;
    if (t < 2.0f / BounceSpan) {
        const float u = t - 1.5f / BounceSpan;
        return BounceScale * u * u + 0.75f;
    }
    if (t < 2.5f / BounceSpan) {
        const float u = t - 2.25f / BounceSpan;
        return BounceScale * u * u + 0.9375f;
    }
    const float u = t - 2.625f / BounceSpan;
    return BounceScale * u * u + 0.984375f;
}

float Tween::Ease::easeInOutBounce(float t) {
    if (t < 0.5f) return easeInBounce(t * 2.0f) / 2.0f;
    return easeOutBounce(t * 2.0f - 1.0f) / 2.0f + 0.5f;
}

float Tween::Ease::easeInBack(float t) {
    constexpr float k = BackOvershoot;
    // Negative until t passes k / (k + 1), about 0.63: at t = 0.5 it is 0.25 x (1.35 - 1.70),
    // about -0.09.
    return t * t * ((k + 1.0f) * t - k);
}

float Tween::Ease::easeOutBack(float t) {
    constexpr float k = BackOvershoot;
    const float u = t - 1.0f;
    return u * u * ((k + 1.0f) * u + k) + 1.0f;
}

float Tween::Ease::easeInOutBack(float t) {
    constexpr float k = BackInOutOvershoot;
    const float s = t * 2.0f;
    if (s < 1.0f) return s * s * ((k + 1.0f) * s - k) / 2.0f;
    const float u = s - 2.0f;
    return (u * u * ((k + 1.0f) * u + k) + 2.0f) / 2.0f;
}

float Tween::Ease::easeInElastic(float t) {
    // The formula alone would give about -0.0005 here, since 2^-10 has not faded to zero; the two
    // tests make the ends exact.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    const float u = t - 1.0f;
    return -(Pow2(10.0f * u) * std::sin((u - ElasticShift) * TwoPi / ElasticPeriod));
}

float Tween::Ease::easeOutElastic(float t) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return Pow2(-10.0f * t) * std::sin((t - ElasticShift) * TwoPi / ElasticPeriod) + 1.0f;
}

float Tween::Ease::easeInOutElastic(float t) {
    if (t == 0.0f) return 0.0f;
    const float s = t * 2.0f;
    if (s == 2.0f) return 1.0f;
    // At s = 1 the sine is -1, so both branches below give 0.5 and join without a jump.
    const float angle = ((s - 1.0f) - ElasticShift) * TwoPi / ElasticPeriod;
    if (s < 1.0f) return -0.5f * Pow2(10.0f * (s - 1.0f)) * std::sin(angle);
    return 0.5f * Pow2(-10.0f * (s - 1.0f)) * std::sin(angle) + 1.0f;
}
