/*
 * Filters one sample at a time through two integrator states that all three outputs share. Tune
 * must run before the first Process; it leaves those states alone, so the cutoff can move
 * mid-sound.
 */
#include "StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Synth {

namespace {
// The tangent in Tune runs to infinity at half the rate; at 44100 this caps the cutoff at 19845
// Hz.
constexpr double MAX_CUTOFF_OF_RATE = 0.45;
constexpr double MIN_CUTOFF = 10.0;
} // namespace

void StateVariableFilter::Tune(double cutoff, double q, double sampleRate) {
    const double hertz = std::clamp(cutoff, MIN_CUTOFF, MAX_CUTOFF_OF_RATE * sampleRate);
    const double g = std::tan(std::numbers::pi * hertz / sampleRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

double StateVariableFilter::Process(double input) {
    const double v3 = input - low_;
    const double v1 = a1_ * band_ + a2_ * v3;
    const double v2 = low_ + a2_ * band_ + a3_ * v3;
    band_ = 2.0 * v1 - band_;
    low_ = 2.0 * v2 - low_;
    switch (kind_) {
    case FilterKind::Lowpass:
        return v2;
    case FilterKind::Highpass:
        return input - k_ * v1 - v2;
    case FilterKind::Bandpass:
        return k_ * v1;
    }
    return v2;
}

} // namespace Synth
