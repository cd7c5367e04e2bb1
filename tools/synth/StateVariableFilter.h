#pragma once

namespace Synth {

enum class FilterKind { Lowpass, Highpass, Bandpass };

// A two-pole state-variable filter in trapezoidal form, which stays stable while its cutoff moves every sample; the
// band-pass has unity gain at its centre.
class StateVariableFilter {
public:
    explicit StateVariableFilter(FilterKind kind) : kind_(kind) {}

    // Hertz; a cutoff near or above Nyquist is held just below it.
    void Tune(double cutoff, double q, double sampleRate);
    double Process(double input);

private:
    FilterKind kind_;
    double k_ = 1.0;
    double a1_ = 0.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double low_ = 0.0;
    double band_ = 0.0;
};

} // namespace Synth
