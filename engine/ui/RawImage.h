#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <memory>

namespace Engine::UI {

// A texture drawn over the rectangle, through a rectangle of texture coordinates: (0, 0, 1, 1) shows the whole
// texture, (0.5, 0, 0.5, 0.5) its lower right quarter. Without a texture it draws the material's, else white.
class RawImage : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage& other) = default;
    RawImage& operator=(const RawImage&) = delete;

    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    [[nodiscard]] const UI::Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const UI::Rect& rect);

    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const override;
    // The shown part of the texture at one canvas unit per texel, rounded; the anchors close onto their minimum.
    void SetNativeSize() override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vertices) override;
    [[nodiscard]] bool ColorsAreColor() const override { return true; }

private:
    std::shared_ptr<Texture> texture_;
    UI::Rect uvRect_{0.0F, 0.0F, 1.0F, 1.0F};
};

} // namespace Engine::UI
