#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction; // unit length
};

// A view into the world. Left-handed, y up, looking along its +z. Cameras draw by depth, lowest first, each only
// the layers in its mask. Screen points are in pixels with the origin at the bottom left.
class DepthTexture;

class Camera : public Behaviour {
public:
    static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    [[nodiscard]] bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the height of the view, in world units.
    [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // Vertical, in degrees.
    [[nodiscard]] float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    [[nodiscard]] float NearClip() const { return nearClip_; }
    [[nodiscard]] float FarClip() const { return farClip_; }
    void SetClipPlanes(float nearClip, float farClip) {
        nearClip_ = nearClip;
        farClip_ = farClip;
    }
    [[nodiscard]] float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    [[nodiscard]] std::uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    [[nodiscard]] bool SeesLayer(int layer) const { return (cullingMask_ >> layer) & 1u; }
    [[nodiscard]] ClearMode Clear() const { return clear_; }
    void SetClear(ClearMode clear) { clear_ = clear; }
    [[nodiscard]] Color Background() const { return background_; }
    void SetBackground(Color color) { background_ = color; }
    // The part of the target drawn into, as fractions of it: x, y, width, height.
    [[nodiscard]] glm::vec4 Viewport() const { return viewport_; }
    void SetViewport(glm::vec4 viewport) { viewport_ = viewport; }

    // Draws into this texture instead of the screen when set.
    [[nodiscard]] const std::shared_ptr<RenderTexture>& Target() const { return target_; }
    void SetTarget(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
    // When on, the camera draws the depth of its opaque items into a texture of its own before it draws, and what
    // it then draws reads it as the global `_CameraDepthTexture`, with its clip planes as `_ClipPlanes` (near, far,
    // 1 for orthographic, 0). Off by default: it costs a second pass over the opaque items.
    [[nodiscard]] bool DepthTextureEnabled() const { return depthTextureEnabled_; }
    void SetDepthTexture(bool enabled);
    // The texture of the last depth pass, sized to the camera's pixels; none while off or before the first frame.
    [[nodiscard]] const std::shared_ptr<DepthTexture>& GetDepthTexture() const { return depthTexture_; }
    // For the draw path: the depth texture, made or remade to the camera's size in pixels.
    DepthTexture* DepthTarget();

    // The size in pixels of what the camera draws into: its target when it has one, else the screen.
    [[nodiscard]] glm::ivec2 TargetSize() const;
    // What the draw path needs of this camera this frame.
    [[nodiscard]] CameraView View() const;
    [[nodiscard]] glm::vec4 PixelRect() const;
    [[nodiscard]] float Aspect() const;

    [[nodiscard]] glm::mat4 ViewMatrix() const;
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;
    [[nodiscard]] glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 pixel) const;
    // x, y in pixels; z the distance along the view direction.
    [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    // Every live camera, lowest depth first; cameras of equal depth keep the order in which they went live.
    [[nodiscard]] static std::vector<Camera*> AllByDepth();
    // The same into a list that the caller keeps, so that a steady frame allocates nothing.
    static void AllByDepth(std::vector<Camera*>& cameras);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    float depth_ = 0.0f;
    std::uint32_t cullingMask_ = ALL_LAYERS;
    ClearMode clear_ = ClearMode::Color;
    Color background_{0.19f, 0.3f, 0.47f, 1.0f};
    glm::vec4 viewport_{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> target_;
    bool depthTextureEnabled_ = false;
    std::shared_ptr<DepthTexture> depthTexture_;
    std::uint64_t order_ = 0;
};

} // namespace Engine
