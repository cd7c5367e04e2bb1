#pragma once

#include "engine/render/CameraRenderer.h"
#include "engine/render/Image.h"

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

class Camera;
class Renderer;

// Draws every frame: each live camera by depth, into its target, with the live renderers on the layers it sees.
// Exists while the platform has a GL context; owned by the runtime.
class Graphics {
public:
    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Cameras by depth, then the screen overlay.
    void Render();
    // What the screen overlay is drawn with for a screen of that many pixels: world units are pixels from the
    // bottom left, z from -OVERLAY_DEPTH to OVERLAY_DEPTH is seen, depth is cleared first.
    [[nodiscard]] static CameraView OverlayView(glm::ivec2 screen);
    static constexpr float OVERLAY_DEPTH = 1000.0F;
    // The globals through which a camera's depth texture reaches the items it draws.
    static constexpr std::string_view CAMERA_DEPTH_TEXTURE = "_CameraDepthTexture";
    static constexpr std::string_view CLIP_PLANES = "_ClipPlanes";
    // The frame as drawn last, read back from the screen; none without a context.
    [[nodiscard]] std::optional<Image> ReadFrame() const;
    [[nodiscard]] const RenderStats& Stats() const { return renderer_.Stats(); }
    void ResetStats() { renderer_.ResetStats(); }

    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);

private:
    void RenderWithDepth(Camera& camera, const CameraView& view);

    CameraRenderer renderer_;
    std::vector<Renderer*> renderers_;
    std::vector<DrawItem> items_;
    std::vector<Camera*> cameras_;
};

} // namespace Engine
