/*
 * Shapes a note's loudness: Level handles the silence outside the note and the release, and Held
 * gives the attack and decay. The release scales Held(gate), so a note let go mid-attack falls
 * from the level it had reached.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Synth {

double Envelope::Held(double seconds) const {
    if (seconds < attack) return 0.5 - 0.5 * std::cos(std::numbers::pi * seconds / attack);
    if (decay <= 0.0) return sustain;
    return sustain + (1.0 - sustain) * std::exp(-(seconds - attack) / decay);
}

double Envelope::Level(double seconds, double gate) const {
    if (seconds < 0.0) return 0.0;
    if (seconds < gate) return Held(seconds);
    const double released = release > 0.0 ? (seconds - gate) / release : 1.0;
    if (released >= 1.0) return 0.0;
    return Held(gate) * (0.5 + 0.5 * std::cos(std::numbers::pi * std::clamp(released, 0.0, 1.0)));
}

} // namespace Synth
