/*
 * Samples a colour track and an alpha track independently and builds the alpha keys of a fade.
 * Both setters sort their keys, because Around finds the neighbours of t by binary search.
 */
#include "engine/particles/ParticleGradient.h"

#include "engine/particles/ParticleKeys.h"

#include <algorithm>
#include <tuple>

namespace Engine {
namespace {

// The keys on either side of t and how far t lies between them; both the same key beyond the ends.
template <typename Key>
std::tuple<const Key&, const Key&, float> Around(const std::vector<Key>& keys, float t) {
    // The list must not be empty; Evaluate checks that before each call. The result refers to keys
    // inside the list, so it is good only while the list is unchanged.
    if (t <= keys.front().time) return {keys.front(), keys.front(), 0.0F};
    if (t >= keys.back().time) return {keys.back(), keys.back(), 0.0F};
    const auto after = std::ranges::upper_bound(keys, t, {}, &Key::time);
    const auto before = after - 1;
    const float span = after->time - before->time;
    return {*before, *after, span > 0.0F ? (t - before->time) / span : 1.0F};
}

float Mix(float a, float b, float along) {
    return a + (b - a) * along;
}

} // namespace

ParticleGradient ParticleGradient::Fade(Color start, Color end, float fadeIn, float fadeOut) {
    ParticleGradient gradient;
    const ColorKey colors[] = {{0.0F, start}, {1.0F, end}};
    gradient.SetColorKeys(colors);
    gradient.SetAlphaKeys(FadeKeys(fadeIn, fadeOut));
    return gradient;
}

std::vector<ParticleGradient::AlphaKey> ParticleGradient::FadeKeys(float fadeIn, float fadeOut) {
    constexpr int OVERLAP_KEYS = 8;
    const float in = std::clamp(fadeIn, 0.0F, 1.0F);
    const float out = std::clamp(fadeOut, 0.0F, 1.0F);
    std::vector<AlphaKey> keys;
    if (in + out > 1.0F) {
        // Both are above 0 here, so neither division is by zero.
        for (int k = 0; k < OVERLAP_KEYS; ++k) {
            // Samples run from t = 0 to t = 1 inclusive. With in 0.8 and out 0.6, k = 3 gives t =
            // 0.429 and alpha 0.536 * 0.952 = 0.51, so the peak stays below 1.
            const float t = static_cast<float>(k) / static_cast<float>(OVERLAP_KEYS - 1);
            keys.push_back({t, std::clamp(t / in, 0.0F, 1.0F) * std::clamp((1.0F - t) / out, 0.0F, 1.0F)});
        }
        return keys;
    }
    // Fades of 0.25 at both ends give (0, 0), (0.25, 1), (0.75, 1), (1, 0). Without fades only (0,
    // 1) and (1, 1) remain, which is a constant 1.
    if (in != 0.0F) keys.push_back({0.0F, 0.0F});
    keys.push_back({in, 1.0F});
    keys.push_back({1.0F - out, 1.0F});
    if (out != 0.0F) keys.push_back({1.0F, 0.0F});
    return keys;
}

void ParticleGradient::SetColorKeys(std::span<const ColorKey> keys) {
    colorKeys_.assign(keys.begin(), keys.end());
    SortByTime(colorKeys_);
}

void ParticleGradient::SetAlphaKeys(std::span<const AlphaKey> keys) {
    alphaKeys_.assign(keys.begin(), keys.end());
    SortByTime(alphaKeys_);
}

Color ParticleGradient::Evaluate(float t) const {
    // Opaque white stands in for whichever track has no keys.
    Color result{1.0F, 1.0F, 1.0F, 1.0F};
    if (!colorKeys_.empty()) {
        const auto [before, after, along] = Around(colorKeys_, t);
        result.r = Mix(before.color.r, after.color.r, along);
        result.g = Mix(before.color.g, after.color.g, along);
        result.b = Mix(before.color.b, after.color.b, along);
    }
    if (!alphaKeys_.empty()) {
        const auto [before, after, along] = Around(alphaKeys_, t);
        result.a = Mix(before.alpha, after.alpha, along);
    }
    return result;
}

} // namespace Engine
