#include "player/actions/coloring/PaintLayers.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>

namespace BookPlayer::Actions {
namespace {

// Main thread only; the set lives as long as a brush action holds it, so it never outlives an engine.
std::weak_ptr<PaintLayers>& SharedSlot() {
    static std::weak_ptr<PaintLayers> slot;
    return slot;
}

constexpr std::uint8_t WHITE = 255;

} // namespace

std::shared_ptr<PaintLayers> PaintLayers::Shared() {
    if (auto held = SharedSlot().lock()) return held;
    auto made = std::make_shared<PaintLayers>();
    SharedSlot() = made;
    return made;
}

std::shared_ptr<Engine::Texture> PaintLayers::Find(const Engine::Texture* picture) const {
    if (!picture) return nullptr;
    for (const Layer& layer : layers_) {
        const auto alive = layer.picture.lock();
        if (alive && alive.get() == picture) return layer.paint;
    }
    return nullptr;
}

std::shared_ptr<Engine::Texture> PaintLayers::For(const std::shared_ptr<Engine::Texture>& picture) {
    if (!picture) return nullptr;
    if (auto found = Find(picture.get())) return found;
    // Layers of pictures that have gone make room first.
    std::erase_if(layers_, [](const Layer& layer) { return layer.picture.expired(); });
    // Half the picture's size, and never less than a texel: a picture of one texel still has paint.
    auto paint = Engine::Texture::Create(std::max(picture->Width() / 2, 1), std::max(picture->Height() / 2, 1));
    paint->SetFilter(Engine::FilterMode::Point);
    // The brush paints into the CPU copy.
    paint->SetReadable(true);
    Whiten(*paint);
    layers_.push_back(Layer{picture, paint});
    return paint;
}

void PaintLayers::Whiten(Engine::Texture& paint) {
    std::vector<std::uint8_t> white(
        static_cast<std::size_t>(paint.Width()) * static_cast<std::size_t>(paint.Height()) * 4U, WHITE);
    paint.SetPixels(std::move(white));
}

void PaintLayers::Clear() {
    for (const Layer& layer : layers_) {
        if (!layer.paint) continue;
        auto pixels = layer.paint->EditablePixels();
        std::ranges::fill(pixels, WHITE);
        layer.paint->MarkChanged(0, 0, layer.paint->Width(), layer.paint->Height());
    }
}

} // namespace BookPlayer::Actions
