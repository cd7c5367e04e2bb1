/*
 * Mixes a recipe's notes into one buffer per channel, then passes the mix through reverb, offset
 * removal, edge fades and normalising before interleaving it. These stages rewrite the shared
 * buffers in place, so their order matters: the fades follow the filters, whose output need not be
 * zero at the edges, and the peak is measured once nothing else will reshape the sound. Loops skip
 * the fades and wrap their tails instead.
 */
#include "Synthesiser.h"

#include "NoteRenderer.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Synth {

namespace {

// Below hearing: removing it keeps the waveform centred on zero, so a sound starts and stops on silence.
constexpr double OFFSET_CUTOFF_HERTZ = 20.0;
constexpr double OFFSET_SETTLE_SECONDS = 0.5;
constexpr double REVERB_SETTLE_SECONDS = 6.0;
// Samples by which the right channel's room is larger than the left's.
constexpr std::size_t STEREO_SPREAD = 23;

// Equal power, so that a voice keeps its loudness wherever it is panned; a mono sound takes every voice whole.
double PanGain(double pan, std::size_t channel, std::size_t channels) {
    if (channels == 1) return 1.0;
    // Pan 0 gives an angle of pi/4 and a gain of 0.707 on both sides; pan -1 gives 1 on the left
    // and 0 on the right.
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    return channel == 0 ? std::cos(angle) : std::sin(angle);
}

} // namespace

std::vector<float> Synthesiser::Render(const Recipe& recipe) {
    Synthesiser synthesiser(recipe);
    synthesiser.MixNotes();
    synthesiser.AddReverb();
    synthesiser.RemoveOffset();
    synthesiser.FadeEdges();
    synthesiser.Normalise();
    return synthesiser.Interleaved();
}

// Keeps a reference, so the recipe must outlive this object; the buffers start at zero for the
// notes to add to.
Synthesiser::Synthesiser(const Recipe& recipe)
    : recipe_(recipe), channels_(static_cast<std::size_t>(recipe.channels),
                                 std::vector<double>(static_cast<std::size_t>(recipe.Frames()))) {
}

void Synthesiser::MixNotes() {
    const std::size_t frames = channels_.front().size();
    for (const auto& note : recipe_.notes) {
        const auto& voice = recipe_.voices[note.voice];
        const auto samples = NoteRenderer(voice, note.hertz, note.seed).Render(note.length * recipe_.SecondsPerBeat());
        const auto start = static_cast<std::size_t>(std::llround(note.start * recipe_.SecondsPerBeat() * SAMPLE_RATE));
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            const double gain = PanGain(voice.pan, c, channels_.size());
            for (std::size_t i = 0; i < samples.size(); ++i) {
                std::size_t at = start + i;
                if (at >= frames) {
                    // Past the end a one-shot drops the tail, while a loop folds it back: with
                    // 44100 frames, position 45000 lands on 900. The remainder also handles a tail
                    // longer than the whole loop.
                    if (!recipe_.loop) break;
                    at %= frames;
                }
                channels_[c][at] += samples[i] * gain;
            }
        }
    }
}

void Synthesiser::AddReverb() {
    if (recipe_.reverbMix <= 0.0) return;
    const double mix = recipe_.reverbMix;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        Reverb room(recipe_.reverbRoom, c * STEREO_SPREAD);
        Run(
            channels_[c], [&](double dry) { return dry * (1.0 - mix) + room.Process(dry) * mix; },
            REVERB_SETTLE_SECONDS);
    }
}

void Synthesiser::RemoveOffset() {
    // About 0.99715: the filter's memory falls by a factor of e in some 351 samples, or 8 ms, well
    // within the settling time.
    const double pole = 1.0 - 2.0 * std::numbers::pi * OFFSET_CUTOFF_HERTZ / SAMPLE_RATE;
    for (auto& samples : channels_) {
        double lastIn = 0.0;
        double lastOut = 0.0;
        Run(
            samples,
            [&](double in) {
                lastOut = in - lastIn + pole * lastOut;
                lastIn = in;
                return lastOut;
            },
            OFFSET_SETTLE_SECONDS);
    }
}

void Synthesiser::FadeEdges() {
    if (recipe_.loop) return;
    const double frames = static_cast<double>(channels_.front().size());
    // Capped at half the sound so that the two fades do not overlap in a very short one.
    const double fadeIn = std::min(recipe_.fadeIn * SAMPLE_RATE, frames / 2.0);
    const double fadeOut = std::min(recipe_.fadeOut * SAMPLE_RATE, frames / 2.0);
    for (auto& samples : channels_) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double fromStart = static_cast<double>(i);
            const double fromEnd = frames - 1.0 - fromStart;
            // The gain is 0 on the first sample and 0.5 halfway through the fade. A fade length of
            // zero fails the test, so nothing divides by it.
            if (fromStart < fadeIn) samples[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromStart / fadeIn);
            if (fromEnd < fadeOut) samples[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / fadeOut);
        }
    }
}

void Synthesiser::Normalise() {
    double peak = 0.0;
    for (const auto& samples : channels_)
        for (const double sample : samples)
            peak = std::max(peak, std::abs(sample));
    if (peak < 1e-9) throw std::runtime_error("the sound renders to silence");
    // One gain for all channels keeps the stereo balance; a peakDb of -6 puts the loudest sample
    // at about 0.501.
    const double gain = std::pow(10.0, recipe_.peakDb / 20.0) / peak;
    for (auto& samples : channels_)
        for (double& sample : samples)
            sample *= gain;
}

std::vector<float> Synthesiser::Interleaved() const {
    const std::size_t frames = channels_.front().size();
    std::vector<float> interleaved(frames * channels_.size());
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels_.size(); ++c)
            interleaved[i * channels_.size() + c] = static_cast<float>(channels_[c][i]);
    return interleaved;
}

template <typename Step>
void Synthesiser::Run(std::vector<double>& samples, Step step, double settleSeconds) const {
    if (!recipe_.loop) {
        for (double& sample : samples)
            sample = step(sample);
        return;
    }
    const std::vector<double> dry = samples;
    // One turn to keep plus enough to cover the settling time: a 2 second loop with 6 seconds of
    // reverb takes 1 + 3 = 4 turns.
    const int turns = 1 + static_cast<int>(std::ceil(settleSeconds / recipe_.Seconds()));
    for (int turn = 0; turn < turns; ++turn) {
        const bool last = turn + 1 == turns;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            // Called even on turns whose output is dropped, because those turns build up the
            // step's state.
            const double out = step(dry[i]);
            if (last) samples[i] = out;
        }
    }
}

} // namespace Synth
