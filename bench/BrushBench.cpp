#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "player/actions/coloring/BrushPainter.h"
#include "support/HeadlessEngine.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// One brush stroke on a colouring picture, painted and uploaded as a finger's drag does it each frame. The picture
// is one quad of `side` screen pixels a side with a paint texture of `side` texels, one texel a pixel. A stroke's
// cost should follow what it covers (its radius and length), not the size of the picture.
namespace {

struct Canvas {
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Engine::Texture> paint;
    std::vector<glm::vec2> screen;
    std::vector<glm::vec2> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};

    explicit Canvas(int side) {
        const auto size = static_cast<float>(side);
        screen = {{0, 0}, {size, 0}, {size, size}, {0, size}};
        runtime = Testing::StartHeadless(glm::ivec2{64, 64});
        if (!runtime) return;
        paint = Engine::Texture::Create(side, side);
        paint->SetPixels(std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 255));
        paint->Apply();
    }
};

void Stroke(benchmark::State& state, int side, float radius) {
    Canvas canvas(side);
    if (!canvas.runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    int step = 0;
    while (state.KeepRunning()) {
        // Short strokes, as a finger moves between two frames, within the smallest picture.
        const float x = 90.0F + static_cast<float>(step++ % 8) * 8.0F;
        const BookPlayer::Actions::BrushStroke stroke{{x, 128.0F}, {x + 12.0F, 134.0F}, radius, 5.0F, {0, 160, 0, 255}};
        BookPlayer::Actions::BrushPainter::Paint(*canvas.paint, canvas.screen, canvas.uv, canvas.indices, stroke);
        canvas.paint->Apply();
    }
    state.counters["texels"] = static_cast<double>(side) * side;
}

// The same stroke on pictures of growing size: the time should stay about the same.
void BM_BrushStrokeOnPictureOfSide(benchmark::State& state) {
    Stroke(state, static_cast<int>(state.range(0)), 20.0F);
}
BENCHMARK(BM_BrushStrokeOnPictureOfSide)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

// Growing strokes on one picture: the time should grow with the stroke's area.
void BM_BrushStrokeOfRadius(benchmark::State& state) {
    Stroke(state, 512, static_cast<float>(state.range(0)));
}
BENCHMARK(BM_BrushStrokeOfRadius)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

} // namespace
