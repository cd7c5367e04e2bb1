/*
 * Turns a pitch's text into hertz, either by reading a number before "hz" or by working out a MIDI
 * note number from letter, accidental and octave.
 */
#include "Pitch.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Synth {

namespace {

constexpr double A4_HERTZ = 440.0;
constexpr int A4_MIDI = 69;
constexpr double MAX_HERTZ = 20000.0;
// Semitones above C of the letters A to G.
constexpr std::array<int, 7> LETTER_SEMITONES = {9, 11, 0, 2, 4, 5, 7};

std::optional<double> Frequency(std::string_view pitch) {
    pitch.remove_suffix(2);
    double hertz = 0.0;
    const auto [stop, error] = std::from_chars(pitch.data(), pitch.data() + pitch.size(), hertz);
    // Written as a negation so that a parsed NaN is refused too.
    if (error != std::errc{} || stop != pitch.data() + pitch.size() || !(hertz > 0.0) || hertz > MAX_HERTZ)
        return std::nullopt;
    return hertz;
}

} // namespace

std::optional<double> PitchHertz(std::string_view pitch) {
    if (pitch.size() > 2 && pitch.ends_with("hz")) return Frequency(pitch);
    if (pitch.size() < 2 || pitch.front() < 'A' || pitch.front() > 'G') return std::nullopt;
    int semitone = LETTER_SEMITONES[static_cast<std::size_t>(pitch.front() - 'A')];
    pitch.remove_prefix(1);
    if (pitch.front() == '#' || pitch.front() == 'b') {
        // The semitone may leave 0 to 11: "Cb4" gives -1 and so lands on B3.
        semitone += pitch.front() == '#' ? 1 : -1;
        pitch.remove_prefix(1);
    }
    int octave = 0;
    const auto [stop, error] = std::from_chars(pitch.data(), pitch.data() + pitch.size(), octave);
    if (pitch.empty() || error != std::errc{} || stop != pitch.data() + pitch.size() || octave < 0 || octave > 9)
        return std::nullopt;
    // C4 gives 5 * 12 + 0 = 60, nine semitones below A4, or about 261.6 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    return A4_HERTZ * std::pow(2.0, (midi - A4_MIDI) / 12.0);
}

} // namespace Synth
