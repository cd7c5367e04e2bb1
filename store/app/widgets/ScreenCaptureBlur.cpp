/*
 * Captures the current frame, blurs it on the CPU and puts the result on an image. The frame is
 * halved, then quartered, blurred at that size in repeated passes and enlarged to half size. Every
 * step goes through FourTap, which averages four interpolated samples per pixel, so the small size
 * keeps the cost of the passes down.
 */
#include "store/app/widgets/ScreenCaptureBlur.h"

#include "engine/core/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace BookStore {
namespace {

constexpr int RGB = 3;
constexpr float DOWNSAMPLE_OFFSET = 1.0F;
constexpr float PASS_OFFSET = 0.5F;

// The source's colour at a point in texel units, with clamped edges.
std::array<float, RGB> Sample(const Engine::Image& image, float x, float y) {
    // Texel centres lie at halves, so x = 0.5 falls exactly on texel 0 and x = 1 midway between
    // texels 0 and 1.
    const float fx = std::clamp(x - 0.5F, 0.0F, static_cast<float>(image.Width() - 1));
    const float fy = std::clamp(y - 0.5F, 0.0F, static_cast<float>(image.Height() - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    // At the last column or row the neighbour is the texel itself, which keeps the read inside the
    // image.
    const int x1 = std::min(x0 + 1, image.Width() - 1);
    const int y1 = std::min(y0 + 1, image.Height() - 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const auto channel = [&](Engine::Color32 c, int i) {
        return static_cast<float>(i == 0 ? c.r : i == 1 ? c.g : c.b);
    };
    const Engine::Color32 a = image.Pixel(x0, y0);
    const Engine::Color32 b = image.Pixel(x1, y0);
    const Engine::Color32 c = image.Pixel(x0, y1);
    const Engine::Color32 d = image.Pixel(x1, y1);
    std::array<float, RGB> colour{};
    for (int i = 0; i < RGB; ++i) {
        const float bottom = channel(a, i) + (channel(b, i) - channel(a, i)) * tx;
        const float top = channel(c, i) + (channel(d, i) - channel(c, i)) * tx;
        colour[static_cast<std::size_t>(i)] = bottom + (top - bottom) * ty;
    }
    return colour;
}

} // namespace

// Resizes and blurs at once; `offset` is the distance of the taps from the centre, in source
// texels. The result is a new image, so a pass can be assigned over its own source.
Engine::Image ScreenCaptureBlur::FourTap(const Engine::Image& source, int width, int height, float offset) {
    Engine::Image target(width, height, RGB);
    const float scaleX = static_cast<float>(source.Width()) / static_cast<float>(width);
    const float scaleY = static_cast<float>(source.Height()) / static_cast<float>(height);
    constexpr std::array<glm::vec2, 4> TAPS{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Maps the target pixel's centre into the source: when halving, pixel 0 lands at 1.0,
            // between texels 0 and 1, so even with offset 0 it averages a block of two by two.
            const float cx = (static_cast<float>(x) + 0.5F) * scaleX;
            const float cy = (static_cast<float>(y) + 0.5F) * scaleY;
            std::array<float, RGB> sum{};
            for (const glm::vec2 tap : TAPS) {
                const auto colour = Sample(source, cx + tap.x * offset, cy + tap.y * offset);
                for (std::size_t i = 0; i < RGB; ++i)
                    sum[i] += colour[i];
            }
            const auto byte = [](float value) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(value / 4), 0L, 255L));
            };
            target.SetPixel(x, y, {byte(sum[0]), byte(sum[1]), byte(sum[2]), 255});
        }
    }
    return target;
}

std::shared_ptr<Engine::Texture> ScreenCaptureBlur::GetBlureScreenshot() const {
    Engine::Graphics* graphics = Engine::Runtime::Current().GetGraphics();
    std::optional<Engine::Image> frame = graphics ? graphics->ReadFrame() : std::nullopt;
    // Below 2 pixels a halved side would be 0, and FourTap divides by the target's size.
    if (!frame || frame->Width() < 2 || frame->Height() < 2) return nullptr;
    const int halfWidth = frame->Width() / 2;
    const int halfHeight = frame->Height() / 2;
    // A half of 1 would give a quarter of 0, hence the floor of 1.
    const int quarterWidth = std::max(halfWidth / 2, 1);
    const int quarterHeight = std::max(halfHeight / 2, 1);
    const Engine::Image half = FourTap(*frame, halfWidth, halfHeight, 0);
    Engine::Image blurred = FourTap(half, quarterWidth, quarterHeight, DOWNSAMPLE_OFFSET);
    // The taps reach further on each pass: a spread of 0.5 gives offsets 0.5, 1.0 and 1.5. With no
    // iterations, just the downsampling softens the picture.
    for (int i = 0; i < iterations; ++i)
        blurred = FourTap(blurred, quarterWidth, quarterHeight, PASS_OFFSET + blurSpread * static_cast<float>(i));
    auto texture = Engine::Texture::FromImage(FourTap(blurred, halfWidth, halfHeight, 0));
    if (texture) texture->SetWrap(Engine::WrapMode::Clamp);
    return texture;
}

void ScreenCaptureBlur::SetBlureScreenshot() {
    // A failed capture gives a null texture, which replaces whatever the image showed.
    if (img) img->SetTexture(GetBlureScreenshot());
}

void ScreenCaptureBlur::OnDisable() {
    if (img) img->SetTexture(nullptr);
}

} // namespace BookStore
