#pragma once

#include "engine/render/Texture.h"

namespace Engine {

// A texture that holds depth rather than colour: a camera draws the depth of its opaque items into it before it
// draws them, so that shaders can fade what they draw against the scene behind (soft particles). Sampled, its red
// channel is the depth-buffer value, 0 at the near clip and 1 at the far one; point sampled. It lives only on the
// GPU: there are no pixels to set or read.
class DepthTexture : public Texture {
public:
    DepthTexture(int width, int height);
    ~DepthTexture() override;

    static std::shared_ptr<DepthTexture> Create(int width, int height);

    // Binds its framebuffer for drawing; false when it cannot be made complete (logged once).
    bool Bind();
    [[nodiscard]] std::optional<Image> ReadPixels() override { return std::nullopt; }

private:
    bool reported_ = false;
    unsigned framebuffer_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace Engine
