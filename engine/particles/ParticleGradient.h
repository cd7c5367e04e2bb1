#pragma once

#include "engine/render/Color.h"

#include <span>
#include <vector>

namespace Engine {

// A colour over a particle's life, t from 0 to 1, with colour and alpha keyed apart: straight lines between keys,
// held flat beyond the ends. Without colour keys the colour is white; without alpha keys the alpha is 1.
class ParticleGradient {
public:
    struct ColorKey {
        float time = 0.0F;
        // Alpha is ignored; the alpha keys give it.
        Color color;
    };
    struct AlphaKey {
        float time = 0.0F;
        float alpha = 1.0F;
    };

    ParticleGradient() = default;
    // From one colour to another, with the alpha keys of FadeKeys.
    static ParticleGradient Fade(Color start, Color end, float fadeIn, float fadeOut);
    // Alpha that rises from 0 over the first fadeIn of the life and falls to 0 over the last fadeOut (both
    // fractions, clamped to 0..1). When the two overlap, eight keys trace their product; otherwise up to four keys
    // mark the corners, and a fade of 0 puts no key of 0 at that end.
    static std::vector<AlphaKey> FadeKeys(float fadeIn, float fadeOut);

    // Sorted by time on the way in.
    void SetColorKeys(std::span<const ColorKey> keys);
    void SetAlphaKeys(std::span<const AlphaKey> keys);
    [[nodiscard]] const std::vector<ColorKey>& ColorKeys() const { return colorKeys_; }
    [[nodiscard]] const std::vector<AlphaKey>& AlphaKeys() const { return alphaKeys_; }

    [[nodiscard]] Color Evaluate(float t) const;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

} // namespace Engine
