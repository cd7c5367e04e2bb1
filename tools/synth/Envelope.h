#pragma once

namespace Synth {

// A note's loudness over time, in seconds from the note's start. The attack rises on a half cosine, the decay falls
// exponentially towards the sustain level (a time constant, not a duration), and the release falls on a half cosine
// to exact silence, so that no note ever ends on a step.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.05;

    // `gate` is how long the note is held; the note sounds for gate + release.
    [[nodiscard]] double Level(double seconds, double gate) const;

private:
    [[nodiscard]] double Held(double seconds) const;
};

} // namespace Synth
