/*
 * Renders one note sample by sample. For each sample, Render bends the note's pitch, draws a raw
 * value from Source, passes it through the filters in turn and scales it by envelope, tremolo and
 * gain. Oscillator phases, noise state and filters carry over from sample to sample, so samples
 * must be made in time order, starting at 0.
 */
#include "NoteRenderer.h"

#include <cmath>
#include <numbers>

namespace Synth {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Partials above this share of the sample rate are left out rather than folded back as harsh aliases.
constexpr double HIGHEST_PARTIAL_OF_RATE = 0.42;

double CentsRatio(double cents) {
    return std::pow(2.0, cents / 1200.0);
}

// From `from` to `to` in log frequency over `seconds`, then held.
double Glide(double from, double to, double glideSeconds, double seconds) {
    // Returning early also keeps a zero glide time out of the division. Halfway through a glide
    // from 800 to 3200 the result is 1600, the same ratio from either end.
    if (glideSeconds <= 0.0 || seconds >= glideSeconds) return to;
    return from * std::pow(to / from, seconds / glideSeconds);
}

// A permuted congruential generator: small, fast and the same on every machine.
double NextNoise(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto shifted = static_cast<std::uint32_t>(((state >> 18U) ^ state) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(state >> 59U);
    // The mask turns a left shift of 32, undefined for a 32-bit value, into a shift of 0 when the
    // rotation is 0.
    const std::uint32_t bits = (shifted >> rotation) | (shifted << ((32U - rotation) & 31U));
    // Maps 0 to -1 and the largest 32-bit value to just under 1.
    return bits / 2147483648.0 - 1.0;
}

} // namespace

// The voice is kept by reference and must outlive the renderer. The phases are sized from
// partials_, so partials_ has to stay declared before phases_.
NoteRenderer::NoteRenderer(const Voice& voice, double hertz, std::uint32_t seed)
    : voice_(voice), hertz_(hertz), noise_(0x853c49e6748fea9bULL ^ seed),
      partials_(voice.wave == Wave::Sine ? voice.partials : std::vector<Partial>{Partial{}}),
      phases_(partials_.size() * (voice.detuneCents > 0.0 ? 2 : 1), 0.0) {
    for (const auto& spec : voice.filters)
        filters_.emplace_back(spec.kind);
    // Twins start half a cycle apart so that a chorus does not open with a doubled peak.
    for (std::size_t i = partials_.size(); i < phases_.size(); ++i)
        phases_[i] = 0.5;
}

// Phases and noise are not reset here, so a repeatable note needs a new renderer for each call.
std::vector<double> NoteRenderer::Render(double gate) {
    const double gain = std::pow(10.0, voice_.gainDb / 20.0);
    const auto frames = static_cast<std::size_t>(std::ceil((gate + voice_.envelope.release) * SAMPLE_RATE));
    std::vector<double> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double seconds = static_cast<double>(i) / SAMPLE_RATE;
        const double sample = Filter(Source(hertz_ * Pitch(seconds), seconds), seconds);
        samples[i] = sample * voice_.envelope.Level(seconds, gate) * Tremolo(seconds) * gain;
    }
    return samples;
}

double NoteRenderer::Source(double hertz, double seconds) {
    if (voice_.wave == Wave::Noise) return NextNoise(noise_);
    const std::size_t count = partials_.size();
    const bool twins = phases_.size() > count;
    const double spread = twins ? CentsRatio(voice_.detuneCents) : 1.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < phases_.size(); ++i) {
        const auto& partial = partials_[i % count];
        // The first set is tuned down and its twins up by the same ratio, so the note's centre
        // stays put: a detune of 10 cents puts them 20 cents apart. The step is in cycles per
        // sample, which is also the partial's share of the sample rate.
        const double step = hertz * partial.ratio * (i < count ? 1.0 / spread : spread) / SAMPLE_RATE;
        if (step > HIGHEST_PARTIAL_OF_RATE) continue;
        const double phase = phases_[i];
        // The wave below uses the phase from before this step; dropping the whole cycles keeps the
        // stored phase below 1.
        phases_[i] = phase + step - std::floor(phase + step);
        const double wave =
            voice_.wave == Wave::Triangle ? 4.0 * std::abs(phase - 0.5) - 1.0 : std::sin(TWO_PI * phase);
        const double damping = std::exp(-voice_.damp * (partial.ratio - 1.0) * seconds);
        sum += wave * partial.amplitude * damping;
    }
    return twins ? 0.5 * sum : sum;
}

double NoteRenderer::Filter(double sample, double seconds) {
    for (std::size_t i = 0; i < filters_.size(); ++i) {
        // The constructor adds one filter per spec in the same order, so one index serves both
        // lists.
        const auto& spec = voice_.filters[i];
        // A fixed cutoff is tuned once; a moving one every sample while it moves.
        if (seconds == 0.0 || (spec.seconds > 0.0 && seconds <= spec.seconds))
            filters_[i].Tune(Glide(spec.from, spec.to, spec.seconds, seconds), spec.q, SAMPLE_RATE);
        sample = filters_[i].Process(sample);
    }
    return sample;
}

double NoteRenderer::Pitch(double seconds) const {
    const double glide = Glide(voice_.glideFrom, voice_.glideTo, voice_.glideSeconds, seconds);
    if (voice_.vibratoHertz <= 0.0) return glide;
    return glide * CentsRatio(voice_.vibratoCents * std::sin(TWO_PI * voice_.vibratoHertz * seconds));
}

double NoteRenderer::Tremolo(double seconds) const {
    if (voice_.tremoloHertz <= 0.0) return 1.0;
    // Starts at full level and dips to 1 - depth half a cycle later: a depth of 0.4 swings between
    // 1 and 0.6.
    return 1.0 - voice_.tremoloDepth * (0.5 - 0.5 * std::cos(TWO_PI * voice_.tremoloHertz * seconds));
}

} // namespace Synth
