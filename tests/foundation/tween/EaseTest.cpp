/*
 * Checks the easing curves in two ways: their values against a table worked out by hand, and the
 * lookup that turns a type into a curve. The first test walks the table and, for each row, calls
 * the curve directly and through the lookup. The second passes numbers that should have no curve
 * of their own and expects the in-out quadratic one.
 */
#include "foundation/tween/Ease.h"

#include "support/LogWatch.h"

#include <gtest/gtest.h>

namespace {

using Type = Tween::EaseType;

// Ties a curve to the type that must find it. The middle value may leave the range 0 to 1, as
// curves that overshoot do: easeInBack gives -0.0876975 there.
struct CurvePoints {
    float (*curve)(float);
    Type type;
    float atStart;
    float atMiddle;
    float atEnd;
};

// The exponential curves miss their ends slightly: 2^(10 * (t - 1)) is 2^-10 at t = 0, not 0.
constexpr float ExpoLow = 0.0009765625f;      // 2^-10
// The in-out form squeezes each half into half the height, so the gap halves too.
constexpr float ExpoHalfLow = 0.00048828125f; // 2^-11

// Each curve at 0, 0.5 and 1, worked out by hand from its formula.
const CurvePoints Table[] = {
    {Tween::Ease::linear, Type::linear, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::clerp, Type::clerp, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::spring, Type::spring, 0.0f, 1.0510158f, 1.0f},
    {Tween::Ease::easeInQuad, Type::easeInQuad, 0.0f, 0.25f, 1.0f},
    {Tween::Ease::easeOutQuad, Type::easeOutQuad, 0.0f, 0.75f, 1.0f},
    {Tween::Ease::easeInOutQuad, Type::easeInOutQuad, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInCubic, Type::easeInCubic, 0.0f, 0.125f, 1.0f},
    {Tween::Ease::easeOutCubic, Type::easeOutCubic, 0.0f, 0.875f, 1.0f},
    {Tween::Ease::easeInOutCubic, Type::easeInOutCubic, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInQuart, Type::easeInQuart, 0.0f, 0.0625f, 1.0f},
    {Tween::Ease::easeOutQuart, Type::easeOutQuart, 0.0f, 0.9375f, 1.0f},
    {Tween::Ease::easeInOutQuart, Type::easeInOutQuart, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInQuint, Type::easeInQuint, 0.0f, 0.03125f, 1.0f},
    {Tween::Ease::easeOutQuint, Type::easeOutQuint, 0.0f, 0.96875f, 1.0f},
    {Tween::Ease::easeInOutQuint, Type::easeInOutQuint, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInSine, Type::easeInSine, 0.0f, 0.29289322f, 1.0f},
    {Tween::Ease::easeOutSine, Type::easeOutSine, 0.0f, 0.70710677f, 1.0f},
    {Tween::Ease::easeInOutSine, Type::easeInOutSine, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInExpo, Type::easeInExpo, ExpoLow, 0.03125f, 1.0f},
    {Tween::Ease::easeOutExpo, Type::easeOutExpo, 0.0f, 0.96875f, 1.0f - ExpoLow},
    {Tween::Ease::easeInOutExpo, Type::easeInOutExpo, ExpoHalfLow, 0.5f, 1.0f - ExpoHalfLow},
    {Tween::Ease::easeInCirc, Type::easeInCirc, 0.0f, 0.13397460f, 1.0f},
    {Tween::Ease::easeOutCirc, Type::easeOutCirc, 0.0f, 0.86602540f, 1.0f},
    {Tween::Ease::easeInOutCirc, Type::easeInOutCirc, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInBounce, Type::easeInBounce, 0.0f, 0.234375f, 1.0f},
    {Tween::Ease::easeOutBounce, Type::easeOutBounce, 0.0f, 0.765625f, 1.0f},
    {Tween::Ease::easeInOutBounce, Type::easeInOutBounce, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInBack, Type::easeInBack, 0.0f, -0.0876975f, 1.0f},
    {Tween::Ease::easeOutBack, Type::easeOutBack, 0.0f, 1.0876975f, 1.0f},
    {Tween::Ease::easeInOutBack, Type::easeInOutBack, 0.0f, 0.5f, 1.0f},
    {Tween::Ease::easeInElastic, Type::easeInElastic, 0.0f, -0.015625f, 1.0f},
    {Tween::Ease::easeOutElastic, Type::easeOutElastic, 0.0f, 1.015625f, 1.0f},
    {Tween::Ease::easeInOutElastic, Type::easeInOutElastic, 0.0f, 0.5f, 1.0f},
};

TEST(Ease, EveryCurveHasItsEndPointsAndMiddleAndIsFoundByItsType) {
    Testing::LogWatch log;
    // A type added without a row here fails at once.
    ASSERT_EQ(std::size(Table), static_cast<std::size_t>(Tween::EaseTypeCount));
    for (const auto& row : Table) {
        SCOPED_TRACE(static_cast<int>(row.type));
        // The tolerance is far below 2^-11, so an exponential curve that began at exactly 0 would
        // fail.
        EXPECT_NEAR(row.curve(0.0f), row.atStart, 1e-6f);
        EXPECT_NEAR(row.curve(0.5f), row.atMiddle, 1e-5f);
        EXPECT_NEAR(row.curve(1.0f), row.atEnd, 1e-6f);
        const auto found = Tween::GetEaseFunction(row.type);
        // Points away from the table's own, where many curves coincide: easeInOutQuad and
        // easeInOutCubic both have 0, 0.5 and 1 there.
        for (const float t : {0.1f, 0.37f, 0.8f})
            EXPECT_EQ(found(t), row.curve(t));
    }
}

TEST(Ease, UnknownTypesFallBackToInOutQuad) {
    Testing::LogWatch log;
    // The values lie on both sides of the range: -1 below it, 99 far above, and 33 equal to the
    // number of curves.
    for (const int value : {5, 33, 99, -1}) {
        const auto found = Tween::GetEaseFunction(static_cast<Type>(value));
        // One point in each half of the curve, which changes formula at 0.5: 0.2 gives 0.08 and
        // 0.7 gives 0.82.
        for (const float t : {0.2f, 0.7f})
            EXPECT_EQ(found(t), Tween::Ease::easeInOutQuad(t)) << value;
    }
}

} // namespace
