// shot-probe FILE.png X1 Y1 X2 Y2 #RRGGBB TOLERANCE
//
// Counts the pixels of a rectangle of a drive shot that lie within TOLERANCE (the largest difference of a channel,
// 0..255) of a colour, and prints "MATCHING TOTAL" on one line. Corners are fractions of the picture from its top
// left, as drive's points are, and both corners are inside the rectangle. Scripts probe pictures with it: how much
// of a card is covered by ink, whether anything shows beyond a clip edge. Exit 1 with a reason on standard error
// for a picture that does not load or a bad argument.
#include "engine/render/Image.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

constexpr int ARGUMENTS = 8;
constexpr int HEX_DIGITS = 6;

std::optional<float> Fraction(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0.0f && value <= 1.0f))
        return std::nullopt;
    return value;
}

std::optional<Engine::Color32> Colour(std::string_view text) {
    if (text.size() != HEX_DIGITS + 1 || text.front() != '#') return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Engine::Color32{static_cast<std::uint8_t>(value >> 16U), static_cast<std::uint8_t>(value >> 8U),
                           static_cast<std::uint8_t>(value), 255};
}

int Fail(std::string_view why) {
    std::cerr << "shot-probe: " << why << '\n';
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != ARGUMENTS) return Fail("usage: shot-probe FILE.png X1 Y1 X2 Y2 #RRGGBB TOLERANCE");
    std::string why;
    const auto picture = Engine::Image::Load(argv[1], &why);
    if (!picture || picture->Empty()) return Fail(std::string(argv[1]) + ": " + why);
    const auto x1 = Fraction(argv[2]);
    const auto y1 = Fraction(argv[3]);
    const auto x2 = Fraction(argv[4]);
    const auto y2 = Fraction(argv[5]);
    if (!x1 || !y1 || !x2 || !y2) return Fail("corners are fractions of the picture, 0 to 1");
    const auto colour = Colour(argv[6]);
    if (!colour) return Fail("the colour is #RRGGBB");
    int tolerance = 0;
    const std::string_view given(argv[7]);
    if (std::from_chars(given.data(), given.data() + given.size(), tolerance).ec != std::errc() || tolerance < 0)
        return Fail("the tolerance is a whole number from 0");

    // Image rows run from the bottom up; the corners are given from the top.
    const int width = picture->Width();
    const int height = picture->Height();
    const auto column = [&](float f) { return std::clamp(static_cast<int>(std::floor(f * width)), 0, width - 1); };
    const auto row = [&](float f) { return std::clamp(static_cast<int>(std::floor(f * height)), 0, height - 1); };
    const int left = column(std::min(*x1, *x2));
    const int right = column(std::max(*x1, *x2));
    const int top = row(std::min(*y1, *y2));
    const int bottom = row(std::max(*y1, *y2));
    long matching = 0;
    long total = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const Engine::Color32 p = picture->Pixel(x, height - 1 - y);
            const int apart =
                std::max({std::abs(p.r - colour->r), std::abs(p.g - colour->g), std::abs(p.b - colour->b)});
            matching += apart <= tolerance ? 1 : 0;
            ++total;
        }
    }
    std::cout << matching << ' ' << total << '\n';
    return EXIT_SUCCESS;
}
