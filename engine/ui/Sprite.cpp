/*
 * Cuts a sprite's rectangle and borders to what its texture can hold, once, in Create. The texture
 * coordinate methods then only divide by the texture's size, relying on a texture that is never
 * null.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <glm/common.hpp>

namespace Engine::UI {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, SpriteSettings settings) {
    if (!texture) return nullptr;
    const glm::vec2 size(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    Rect rect = settings.rect;
    if (rect.width <= 0.0F || rect.height <= 0.0F) rect = {0.0F, 0.0F, size.x, size.y};
    const glm::vec2 min = glm::clamp(rect.Min(), glm::vec2(0.0F), size);
    // Held at or above min, so a rectangle wholly outside collapses to empty instead of turning
    // inside out: 300..400 on 256 texels becomes 256..256.
    const glm::vec2 max = glm::clamp(rect.Max(), min, size);
    rect = Rect::FromMinMax(min, max);

    glm::vec4 border = glm::max(settings.border, glm::vec4(0.0F));
    border.x = std::min(border.x, rect.width);
    // The left border is served first and the right gets what remains: 8 and 6 in a width of 10
    // become 8 and 2.
    border.z = std::min(border.z, rect.width - border.x);
    border.y = std::min(border.y, rect.height);
    border.w = std::min(border.w, rect.height - border.y);

    // The constructor is private, which std::make_shared could not call.
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->border_ = border;
    sprite->pixelsPerUnit_ = settings.pixelsPerUnit > 0.0F ? settings.pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT;
    return sprite;
}

Rect Sprite::UvRect() const {
    const glm::vec2 size(static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height()));
    if (size.x <= 0.0F || size.y <= 0.0F) return {0.0F, 0.0F, 1.0F, 1.0F};
    return Rect::FromMinMax(rect_.Min() / size, rect_.Max() / size);
}

Rect Sprite::InnerUvRect() const {
    const glm::vec2 size(static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height()));
    if (size.x <= 0.0F || size.y <= 0.0F) return {0.0F, 0.0F, 1.0F, 1.0F};
    const glm::vec2 min = rect_.Min() + glm::vec2(border_.x, border_.y);
    const glm::vec2 max = rect_.Max() - glm::vec2(border_.z, border_.w);
    return Rect::FromMinMax(min / size, max / size);
}

} // namespace Engine::UI
