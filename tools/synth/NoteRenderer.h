#pragma once

#include "Recipe.h"

#include <cstdint>
#include <vector>

namespace Synth {

// One note of a voice as mono samples at SAMPLE_RATE, from its start to the end of its release, before the voice's
// pan. The same voice, pitch, gate and seed give the same samples.
class NoteRenderer {
public:
    NoteRenderer(const Voice& voice, double hertz, std::uint32_t seed);

    // `gate`: seconds the note is held.
    std::vector<double> Render(double gate);

private:
    double Source(double hertz, double seconds);
    double Filter(double sample, double seconds);
    [[nodiscard]] double Pitch(double seconds) const;
    [[nodiscard]] double Tremolo(double seconds) const;

    const Voice& voice_;
    double hertz_;
    std::uint64_t noise_;
    // A triangle is one wave at the note's pitch; only a sine voice sums partials.
    std::vector<Partial> partials_;
    // Phase in cycles of each partial, and of its detuned twin after them.
    std::vector<double> phases_;
    std::vector<StateVariableFilter> filters_;
};

} // namespace Synth
