#pragma once

#include "Recipe.h"

#include <vector>

namespace Synth {

// Renders a recipe to interleaved float samples at SAMPLE_RATE whose loudest sample sits at the recipe's peak.
// A sound that does not loop starts and ends in silence; a loop is rendered as a circle, so that its last sample
// runs on into its first. Throws std::runtime_error for a recipe that renders to silence.
class Synthesiser {
public:
    static std::vector<float> Render(const Recipe& recipe);

private:
    explicit Synthesiser(const Recipe& recipe);

    void MixNotes();
    void AddReverb();
    void RemoveOffset();
    void FadeEdges();
    void Normalise();
    [[nodiscard]] std::vector<float> Interleaved() const;

    // Runs a stateful step over one channel. A loop's channel goes round several times and keeps the last turn, so
    // that what rings past the end (an echo, a filter's memory) is heard again at the start, as when it plays.
    template <typename Step>
    void Run(std::vector<double>& samples, Step step, double settleSeconds) const;

    const Recipe& recipe_;
    // One vector of samples for each channel.
    std::vector<std::vector<double>> channels_;
};

} // namespace Synth
