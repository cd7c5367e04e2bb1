#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

// A colour with float channels, nominally 0..1; alpha 1 is opaque.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    friend bool operator==(const Color&, const Color&) = default;

    // How bright the colour looks, 0 for black to 1 for white, from its sRGB channels (alpha ignored).
    [[nodiscard]] float RelativeLuminance() const {
        const auto linear = [](float channel) {
            const float c = std::clamp(channel, 0.0F, 1.0F);
            return c <= 0.04045F ? c / 12.92F : std::pow((c + 0.055F) / 1.055F, 2.4F);
        };
        return (0.2126F * linear(r)) + (0.7152F * linear(g)) + (0.0722F * linear(b));
    }
    // How well one colour reads on the other: 1 for equal colours to 21 for black on white, either way round.
    [[nodiscard]] static float ContrastRatio(const Color& one, const Color& other) {
        constexpr float FLARE = 0.05F;
        const float x = one.RelativeLuminance();
        const float y = other.RelativeLuminance();
        return (std::max(x, y) + FLARE) / (std::min(x, y) + FLARE);
    }
};

// A colour of four bytes, as stored per vertex and per texel.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(const Color32&, const Color32&) = default;

    [[nodiscard]] static Color32 From(const Color& color) {
        const auto byte = [](float value) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
        };
        return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    }
    [[nodiscard]] Color ToColor() const {
        constexpr float scale = 1.0F / 255.0F;
        return {static_cast<float>(r) * scale, static_cast<float>(g) * scale, static_cast<float>(b) * scale,
                static_cast<float>(a) * scale};
    }
};

} // namespace Engine
