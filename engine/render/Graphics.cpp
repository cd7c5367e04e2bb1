/*
 * Draws a frame from two lists: the cameras gathered anew for it and the renderers registered here
 * as plain pointers. For each camera the renderers fill one shared item list, which the camera
 * renderer then draws, twice when a depth texture is wanted. Overlay renderers are left out of the
 * cameras' lists and drawn once at the end, in pixel units.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// A renderer's slot is its index in the list, negative while it is not registered, so a second
// call changes nothing.
void Graphics::Register(Renderer& renderer) {
    if (renderer.slot_ >= 0) return;
    renderer.slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&renderer);
}

void Graphics::Unregister(Renderer& renderer) {
    if (renderer.slot_ < 0) return;
    // Order among renderers does not matter: the draw path sorts; swap the last into the hole.
    const auto slot = static_cast<std::size_t>(renderer.slot_);
    // With three renderers, removing slot 0 moves the one from slot 2 there. When the last one is
    // removed it is swapped with itself, so its slot must be set to -1 after the swap.
    renderers_[slot] = renderers_.back();
    renderers_[slot]->slot_ = static_cast<int>(slot);
    renderers_.pop_back();
    renderer.slot_ = -1;
}

CameraView Graphics::OverlayView(glm::ivec2 screen) {
    CameraView view;
    const glm::vec2 half = glm::vec2(screen) * 0.5F;
    // For a screen of 800x600 this shifts the world by (-400, -300, 1000): the bottom left pixel
    // lands in the view's corner, and z from -1000 to 1000 becomes 0 to 2000, the clip range
    // below.
    view.worldToCamera = glm::translate(glm::mat4(1.0F), glm::vec3(-half, OVERLAY_DEPTH));
    view.orthographic = true;
    view.orthographicSize = half.y;
    view.nearClip = 0.0F;
    view.farClip = 2.0F * OVERLAY_DEPTH;
    view.clearMode = ClearMode::Depth;
    return view;
}

void Graphics::Render() {
    Camera::AllByDepth(cameras_);
    bool overlay = false;
    for (Camera* camera : cameras_) {
        const CameraView view = camera->View();
        items_.clear();
        // Collect must not register or unregister a renderer, as that would change the list under
        // this loop.
        for (Renderer* renderer : renderers_) {
            if (renderer->ScreenOverlay()) {
                overlay = true;
            } else if (camera->SeesLayer(renderer->GetObject().Layer())) {
                renderer->Collect(view, items_);
            }
        }
        if (camera->DepthTextureEnabled()) {
            RenderWithDepth(*camera, view);
        } else {
            renderer_.Render(view, items_);
        }
    }
    // Without a camera the loop above never ran, so overlay renderers have to be looked for here.
    if (!overlay && cameras_.empty()) {
        overlay = std::ranges::any_of(renderers_, [](const Renderer* renderer) { return renderer->ScreenOverlay(); });
    }
    if (!overlay) return;
    const GlContext* context = GlContext::Current();
    if (context == nullptr) return;
    const CameraView view = OverlayView({context->Width(), context->Height()});
    items_.clear();
    for (Renderer* renderer : renderers_) {
        if (renderer->ScreenOverlay()) renderer->Collect(view, items_);
    }
    renderer_.Render(view, items_);
}

// The depth pass first, then the camera's own drawing, which reads it; the texture is the camera's alone, so it
// is taken away again before the next camera draws.
void Graphics::RenderWithDepth(Camera& camera, const CameraView& view) {
    // Both passes draw the items collected for this view; the copy differs only in its depth
    // target.
    CameraView depthView = view;
    depthView.depthTarget = camera.DepthTarget();
    renderer_.Render(depthView, items_);
    Material::SetGlobalTexture(CAMERA_DEPTH_TEXTURE, camera.GetDepthTexture());
    Material::SetGlobalVector(CLIP_PLANES, {view.nearClip, view.farClip, view.orthographic ? 1.0F : 0.0F, 0.0F});
    renderer_.Render(view, items_);
    Material::SetGlobalTexture(CAMERA_DEPTH_TEXTURE, nullptr);
}

std::optional<Image> Graphics::ReadFrame() const {
    GlContext* context = GlContext::Current();
    if (!context) return std::nullopt;
    return context->ReadScreen();
}

} // namespace Engine
