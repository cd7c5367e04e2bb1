/*
 * Draws a texture, or a chosen part of it, over the rectangle. The setters ignore an equal value
 * and otherwise mark the material, the vertices or both as stale; the mesh step then works out the
 * texture coordinates afresh from the current rectangle, so no cropped result is stored.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/VertexHelper.h"

#include <cmath>

namespace Engine::UI {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetMaterialDirty();
    // Another texture may have another shape.
    if (cropToFill_) SetVerticesDirty();
}

void RawImage::SetCropToFill(bool crop) {
    if (crop == cropToFill_) return;
    cropToFill_ = crop;
    SetVerticesDirty();
}

UI::Rect RawImage::ShownUvRect() const {
    const UI::Rect& area = Rect().GetRect();
    if (!cropToFill_ || !texture_ || area.width <= 0 || area.height <= 0 || texture_->Width() <= 0 ||
        texture_->Height() <= 0)
        return uvRect_;
    // Both shapes are width over height, the texture part's in texels. A 200 by 100 texture shown
    // whole over a square gives 2 against 1, so the width is cut to 0.5 and starts at 0.25.
    const float shown = (uvRect_.width * static_cast<float>(texture_->Width())) /
                        (uvRect_.height * static_cast<float>(texture_->Height()));
    const float wanted = area.width / area.height;
    // A part of zero height has no finite shape, and one mirrored on a single axis has a negative
    // one; both are shown uncropped.
    if (!std::isfinite(shown) || shown <= 0) return uvRect_;
    UI::Rect uv = uvRect_;
    if (shown > wanted) {
        uv.width = uvRect_.width * wanted / shown;
        uv.x = uvRect_.x + ((uvRect_.width - uv.width) / 2);
    } else {
        uv.height = uvRect_.height * shown / wanted;
        uv.y = uvRect_.y + ((uvRect_.height - uv.height) / 2);
    }
    return uv;
}

void RawImage::SetUvRect(const UI::Rect& rect) {
    if (rect == uvRect_) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

std::shared_ptr<Texture> RawImage::MainTexture() const {
    return texture_ ? texture_ : Graphic::MainTexture();
}

void RawImage::SetNativeSize() {
    if (!texture_) return;
    RectTransform& rect = Rect();
    // With the anchors closed together the parent's size adds nothing, so the size delta is the
    // whole size.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta({std::round(uvRect_.width * static_cast<float>(texture_->Width())),
                       std::round(uvRect_.height * static_cast<float>(texture_->Height()))});
}

void RawImage::OnPopulateMesh(VertexHelper& vertices) {
    const UI::Rect& area = Rect().GetRect();
    const UI::Rect uv = ShownUvRect();
    vertices.AddRect(area.Min(), area.Max(), uv.Min(), uv.Max(), Color32::From(Color()));
}

} // namespace Engine::UI
