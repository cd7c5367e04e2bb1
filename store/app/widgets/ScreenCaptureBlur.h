#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>

namespace Engine {
class Image;
class Texture;
} // namespace Engine
namespace Engine::UI {
class RawImage;
}

namespace BookStore {

// A blurred copy of the screen as it was last drawn, at half its size, for a backdrop behind a window. The blur
// runs on the pixels read back from the frame: a four-tap step down to a quarter of the screen, then `iterations`
// four-tap passes, each reaching `blurSpread` texels further than the one before. The texture lives until the
// behaviour is disabled.
class ScreenCaptureBlur final : public Engine::Behaviour {
public:
    int iterations = 3;
    float blurSpread = 0.6F;
    Engine::Handle<Engine::UI::RawImage> img;

    // Shows a new blurred copy on `img`, with clamped wrapping.
    void SetBlureScreenshot();
    // None without a drawn frame.
    [[nodiscard]] std::shared_ptr<Engine::Texture> GetBlureScreenshot() const;

    void OnDisable() override;

    // One pass: the average of four bilinear taps at (-o, -o), (-o, o), (o, o) and (o, -o) source texels around
    // each target texel's place in the source.
    [[nodiscard]] static Engine::Image FourTap(const Engine::Image& source, int width, int height, float offset);
};

} // namespace BookStore
