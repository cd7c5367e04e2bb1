#include "Reverb.h"

#include <array>

namespace Synth {

namespace {

// Delays in samples at 44.1 kHz, chosen mutually prime so that their echoes do not line up into a pitch.
constexpr std::array<std::size_t, 8> COMB_SAMPLES = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> ALL_PASS_SAMPLES = {556, 441, 341, 225};
constexpr double MIN_FEEDBACK = 0.7;
constexpr double FEEDBACK_RANGE = 0.28;
// How much of each echo the comb's low-pass keeps from the last one: higher frequencies die sooner, as in a room
// with soft furnishing.
constexpr double DAMPING = 0.35;
constexpr double ALL_PASS_FEEDBACK = 0.5;
// Brings the summed combs back to about the loudness of the input.
constexpr double INPUT_GAIN = 0.015;
constexpr double OUTPUT_GAIN = 3.0;

} // namespace

Reverb::Reverb(double room, std::size_t spread) : feedback_(MIN_FEEDBACK + FEEDBACK_RANGE * room) {
    for (const auto samples : COMB_SAMPLES)
        combs_.push_back(Delay{.line = std::vector<double>(samples + spread)});
    for (const auto samples : ALL_PASS_SAMPLES)
        allPasses_.push_back(Delay{.line = std::vector<double>(samples + spread)});
}

double Reverb::Process(double input) {
    const double in = input * INPUT_GAIN;
    double out = 0.0;
    for (auto& comb : combs_) {
        const double echo = comb.line[comb.at];
        comb.store = echo * (1.0 - DAMPING) + comb.store * DAMPING;
        comb.line[comb.at] = in + comb.store * feedback_;
        comb.at = (comb.at + 1) % comb.line.size();
        out += echo;
    }
    for (auto& pass : allPasses_) {
        const double delayed = pass.line[pass.at];
        pass.line[pass.at] = out + delayed * ALL_PASS_FEEDBACK;
        pass.at = (pass.at + 1) % pass.line.size();
        out = delayed - out;
    }
    return out * OUTPUT_GAIN;
}

} // namespace Synth
