#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/VertexHelper.h"

#include <cmath>

namespace Engine::UI {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetMaterialDirty();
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
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta({std::round(uvRect_.width * static_cast<float>(texture_->Width())),
                       std::round(uvRect_.height * static_cast<float>(texture_->Height()))});
}

void RawImage::OnPopulateMesh(VertexHelper& vertices) {
    const UI::Rect& area = Rect().GetRect();
    vertices.AddRect(area.Min(), area.Max(), uvRect_.Min(), uvRect_.Max(), Color32::From(Color()));
}

} // namespace Engine::UI
