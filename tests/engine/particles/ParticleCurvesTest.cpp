#include "engine/particles/ParticleCurve.h"
#include "engine/particles/ParticleGradient.h"

#include <gtest/gtest.h>
#include <vector>

using Engine::ParticleCurve;
using Engine::ParticleGradient;

namespace {

TEST(ParticleCurves, CurvesAndGradientsRunStraightBetweenKeysAndHoldBeyond) {
    const auto size = ParticleCurve::Linear(1, 3);
    EXPECT_FLOAT_EQ(size.Evaluate(0.5F), 2);
    EXPECT_FLOAT_EQ(size.Evaluate(-1), 1);
    EXPECT_FLOAT_EQ(size.Evaluate(2), 3);
    EXPECT_FLOAT_EQ(ParticleCurve().Evaluate(0.3F), 1);

    // Keys given out of order are sorted; two keys at one time make a step.
    ParticleCurve step;
    const ParticleCurve::Key keys[] = {{1, 4}, {0.5F, 2}, {0, 0}, {0.5F, 3}};
    step.SetKeys(keys);
    EXPECT_FLOAT_EQ(step.Evaluate(0.25F), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(0.75F), 3.5F);

    const auto gradient = ParticleGradient::Fade({1, 0, 0, 1}, {0, 0, 1, 1}, 0.5F, 0);
    const auto middle = gradient.Evaluate(0.5F);
    EXPECT_FLOAT_EQ(middle.r, 0.5F);
    EXPECT_FLOAT_EQ(middle.b, 0.5F);
    EXPECT_FLOAT_EQ(middle.a, 1);
    EXPECT_FLOAT_EQ(gradient.Evaluate(0.25F).a, 0.5F);
    EXPECT_FLOAT_EQ(gradient.Evaluate(1).a, 1);
}

TEST(ParticleCurves, FadeKeysMarkTheCornersOrTraceOverlappingFades) {
    struct Case {
        float in;
        float out;
        std::vector<ParticleGradient::AlphaKey> keys;
    };
    const Case cases[] = {
        {0, 0, {{0, 1}, {1, 1}}},
        {0.2F, 0.3F, {{0, 0}, {0.2F, 1}, {0.7F, 1}, {1, 0}}},
        {0, 0.5F, {{0, 1}, {0.5F, 1}, {1, 0}}},
        // Out of range: clamped, so a whole-life fade-in rises over the life and holds at its end.
        {2, -1, {{0, 0}, {1, 1}, {1, 1}}},
    };
    for (const auto& test : cases) {
        const auto keys = ParticleGradient::FadeKeys(test.in, test.out);
        ASSERT_EQ(keys.size(), test.keys.size()) << test.in << " " << test.out;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_FLOAT_EQ(keys[i].time, test.keys[i].time) << i;
            EXPECT_FLOAT_EQ(keys[i].alpha, test.keys[i].alpha) << i;
        }
    }

    // Fades that overlap: eight keys of their product, zero at both ends.
    const auto keys = ParticleGradient::FadeKeys(0.6F, 0.6F);
    ASSERT_EQ(keys.size(), 8U);
    EXPECT_FLOAT_EQ(keys.front().alpha, 0);
    EXPECT_FLOAT_EQ(keys.back().alpha, 0);
    EXPECT_NEAR(keys[3].alpha, 0.68F, 0.01F);
    EXPECT_NEAR(keys[4].alpha, 0.68F, 0.01F);
    EXPECT_FLOAT_EQ(keys[3].time, 3.0F / 7.0F);
}

} // namespace
