#pragma once

#include <optional>
#include <string_view>

namespace Synth {

// Hertz of a note name in equal temperament with A4 at 440 Hz ("C4", "F#3", "Bb5"), or of a frequency written as
// "440hz". None for anything else.
std::optional<double> PitchHertz(std::string_view pitch);

} // namespace Synth
