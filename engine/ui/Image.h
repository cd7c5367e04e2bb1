#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace Engine::UI {

enum class ImageType {
    // The sprite stretched over the rectangle.
    Simple,
    // Nine-sliced: the sprite's borders keep their size, the edges stretch along and the centre both ways. Borders
    // that do not fit the rectangle shrink in proportion.
    Sliced,
    // Only the part given by the fill amount, cut as the fill method says.
    Filled,
};

// Radial360 sweeps clockwise round the centre of the rectangle, as a clock's hand does.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts: horizontal Left, Right; vertical Bottom, Top; a radial fill always starts at the top.
namespace FillOrigin {
constexpr int LEFT = 0;
constexpr int RIGHT = 1;
constexpr int BOTTOM = 0;
constexpr int TOP = 1;
} // namespace FillOrigin

// A sprite drawn in the rectangle: simple, nine-sliced or filled. Without a sprite it draws its colour over the
// rectangle (nine-slicing and filling still cut it). Sizes of sprite texels follow the sprite's pixels-per-unit
// against the canvas's reference pixels-per-unit, times the image's own multiplier.
class Image : public Graphic {
public:
    Image() = default;
    Image(const Image& other) = default;
    Image& operator=(const Image&) = delete;

    [[nodiscard]] const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    [[nodiscard]] ImageType Type() const { return type_; }
    void SetType(ImageType type);
    // Simple and filled images keep the sprite's shape, as large as fits, placed by the pivot.
    [[nodiscard]] bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);
    // Whether a sliced image draws its centre.
    [[nodiscard]] bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool fill);
    [[nodiscard]] UI::FillMethod FillMethod() const { return fillMethod_; }
    void SetFillMethod(UI::FillMethod method);
    // 0..1, clamped.
    [[nodiscard]] float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // One of FillOrigin's values for the fill method; others fall back to 0.
    [[nodiscard]] int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    // Sprite texels per canvas unit.
    [[nodiscard]] float PixelsPerUnit() const;

    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const override;
    // The sprite's size at its pixels-per-unit; the anchors close onto their minimum.
    void SetNativeSize() override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vertices) override;
    [[nodiscard]] bool ColorsAreColor() const override { return true; }

private:
    [[nodiscard]] UI::Rect DrawingRect() const;
    void PopulateSliced(VertexHelper& vertices) const;
    void PopulateFilled(VertexHelper& vertices) const;
    void PopulateRadial(VertexHelper& vertices, const UI::Rect& area, const UI::Rect& uv) const;

    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    UI::FillMethod fillMethod_ = UI::FillMethod::Horizontal;
    float fillAmount_ = 1.0F;
    int fillOrigin_ = 0;
};

} // namespace Engine::UI
