#pragma once

#include "engine/render/Texture.h"

namespace Engine {

// A texture that cameras draw into: RGBA8 colour, with a depth buffer when asked. Sampled like any texture once
// drawn; its contents live only on the GPU and are lost with the context.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, bool depth);
    ~RenderTexture() override;

    static std::shared_ptr<RenderTexture> Create(int width, int height, bool depth = true);

    [[nodiscard]] bool HasDepth() const { return depth_; }
    // Binds its framebuffer for drawing; false when it cannot be made complete (logged once).
    bool Bind();
    // Whether the driver draws into it, found by a bind the first time it is asked in a context, and leaving the
    // screen bound then.
    [[nodiscard]] bool Drawable();
    [[nodiscard]] std::optional<Image> ReadPixels() override;

private:
    bool depth_;
    bool reported_ = false;
    bool complete_ = false;
    unsigned framebuffer_ = 0;
    unsigned depthBuffer_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace Engine
