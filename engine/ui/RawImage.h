#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <memory>

namespace Engine::UI {

// A texture drawn over the rectangle, through a rectangle of texture coordinates: (0, 0, 1, 1) shows the whole
// texture, (0.5, 0, 0.5, 0.5) its lower right quarter. Without a texture it draws the material's, else white.
// Cropped to fill, it keeps the texture's shape: the middle of that part as wide and high as the rectangle's shape
// allows fills the rectangle, and the rest is cut on the two long sides.
class RawImage : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage& other) = default;
    RawImage& operator=(const RawImage&) = delete;

    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    [[nodiscard]] const UI::Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const UI::Rect& rect);
    [[nodiscard]] bool CropToFill() const { return cropToFill_; }
    void SetCropToFill(bool crop);

    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const override;
    // The shown part of the texture at one canvas unit per texel, rounded; the anchors close onto their minimum.
    void SetNativeSize() override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vertices) override;
    [[nodiscard]] bool ColorsAreColor() const override { return true; }

private:
    [[nodiscard]] UI::Rect ShownUvRect() const;

    std::shared_ptr<Texture> texture_;
    UI::Rect uvRect_{0.0F, 0.0F, 1.0F, 1.0F};
    bool cropToFill_ = false;
};

} // namespace Engine::UI
