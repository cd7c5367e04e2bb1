#include "engine/render/Graphics.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace Engine {

void Graphics::Register(Renderer& renderer) {
    if (renderer.slot_ >= 0) return;
    renderer.slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&renderer);
}

void Graphics::Unregister(Renderer& renderer) {
    if (renderer.slot_ < 0) return;
    // Order among renderers does not matter: the draw path sorts; swap the last into the hole.
    const auto slot = static_cast<std::size_t>(renderer.slot_);
    renderers_[slot] = renderers_.back();
    renderers_[slot]->slot_ = static_cast<int>(slot);
    renderers_.pop_back();
    renderer.slot_ = -1;
}

void Graphics::Render() {
    Camera::AllByDepth(cameras_);
    for (Camera* camera : cameras_) {
        const CameraView view = camera->View();
        items_.clear();
        for (Renderer* renderer : renderers_) {
            if (camera->SeesLayer(renderer->GetObject().Layer())) renderer->Collect(view, items_);
        }
        renderer_.Render(view, items_);
    }
}

std::optional<Image> Graphics::ReadFrame() const {
    GlContext* context = GlContext::Current();
    if (!context) return std::nullopt;
    return context->ReadScreen();
}

} // namespace Engine
