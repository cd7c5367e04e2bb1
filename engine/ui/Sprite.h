#pragma once

#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

namespace Engine {
class Texture;
}

namespace Engine::UI {

struct SpriteSettings {
    // In texels from the texture's lower left; empty means the whole texture.
    Rect rect;
    // Left, bottom, right, top, in texels: the parts that nine-slicing keeps unstretched.
    glm::vec4 border{0.0F};
    // Texels per world unit at native size; 0 or less means the default, 100.
    float pixelsPerUnit = 0.0F;
};

// A picture cut from a texture: a rectangle of its texels with borders for nine-slicing and a scale. Shared and
// immutable; it keeps its texture alive.
class Sprite {
public:
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100.0F;

    // Null without a texture. The rectangle is cut to the texture; borders are clamped to be non-negative and to
    // fit the rectangle; a pixels-per-unit of 0 or less becomes the default.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, SpriteSettings settings = {});

    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    [[nodiscard]] const Rect& GetRect() const { return rect_; }
    [[nodiscard]] glm::vec4 Border() const { return border_; }
    [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit_; }
    [[nodiscard]] bool HasBorder() const { return border_ != glm::vec4(0.0F); }
    // The rectangle in texture coordinates (0..1).
    [[nodiscard]] Rect UvRect() const;
    // The unstretched inside in texture coordinates: the rectangle less the borders.
    [[nodiscard]] Rect InnerUvRect() const;

private:
    Sprite() = default;

    std::shared_ptr<Texture> texture_;
    Rect rect_;
    glm::vec4 border_{0.0F};
    float pixelsPerUnit_ = DEFAULT_PIXELS_PER_UNIT;
};

} // namespace Engine::UI
