#pragma once

#include "Envelope.h"
#include "StateVariableFilter.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Synth {

constexpr int SAMPLE_RATE = 44100;

// A filter whose cutoff glides, in log frequency, from `from` to `to` over `seconds` after the note starts.
struct FilterSpec {
    FilterKind kind = FilterKind::Lowpass;
    double from = 1000.0;
    double to = 1000.0;
    double seconds = 0.0;
    double q = 0.707;
};

// A sine at `ratio` times the note's frequency.
struct Partial {
    double ratio = 1.0;
    double amplitude = 1.0;
};

enum class Wave { Sine, Triangle, Noise };

// An instrument: what sounds when a note plays on it.
struct Voice {
    std::string name;
    Wave wave = Wave::Sine;
    // Summed for a sine wave; a triangle or noise has none.
    std::vector<Partial> partials{Partial{}};
    // Extra decay of the upper partials, per second and per unit of ratio above 1: bells and plucks darken as they
    // ring.
    double damp = 0.0;
    // Each partial sounds twice, this many cents above and below, for a gentle chorus.
    double detuneCents = 0.0;
    // The pitch starts at glideFrom times the note and reaches glideTo times it after glideSeconds.
    double glideFrom = 1.0;
    double glideTo = 1.0;
    double glideSeconds = 0.0;
    double vibratoHertz = 0.0;
    double vibratoCents = 0.0;
    // Loudness dips by up to `tremoloDepth` (0..1) this many times a second.
    double tremoloHertz = 0.0;
    double tremoloDepth = 0.0;
    Envelope envelope;
    // In series, in the order written.
    std::vector<FilterSpec> filters;
    double gainDb = 0.0;
    // -1 left .. 1 right; stereo sounds only.
    double pan = 0.0;
};

struct Note {
    std::size_t voice = 0;
    // Beats from the start of the sound.
    double start = 0.0;
    // Beats the note is held; it rings on for its voice's release.
    double length = 0.0;
    // Zero for an unpitched note (noise).
    double hertz = 0.0;
    // Where its noise starts, so that every render of a recipe is the same.
    std::uint32_t seed = 0;
};

// A whole sound: voices, the notes they play and what is done to the mix.
struct Recipe {
    double tempo = 60.0;
    // Beats; with the default tempo a beat is a second.
    double beats = 0.0;
    // A loop's note tails and reverb wrap around to its start, so that its end joins its start; it has no fades.
    bool loop = false;
    int channels = 1;
    // dBFS of the loudest sample once mixed.
    double peakDb = -6.0;
    // Seconds of half-cosine fade at the edges of a sound that does not loop.
    double fadeIn = 0.003;
    double fadeOut = 0.02;
    // Wet share 0..1 and room size 0..1 of the reverb; none at 0.
    double reverbMix = 0.0;
    double reverbRoom = 0.5;
    std::vector<Voice> voices;
    std::vector<Note> notes;

    [[nodiscard]] double SecondsPerBeat() const { return 60.0 / tempo; }
    [[nodiscard]] double Seconds() const { return beats * SecondsPerBeat(); }
    [[nodiscard]] std::int64_t Frames() const;

    // Reads the text form (see assets/sounds/README.md). Throws RecipeError at the first line that is wrong.
    static Recipe Parse(std::string_view text);
};

class RecipeError : public std::runtime_error {
public:
    RecipeError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    [[nodiscard]] int Line() const { return line_; }

private:
    int line_;
};

} // namespace Synth
