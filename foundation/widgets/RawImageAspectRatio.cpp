#include "foundation/widgets/RawImageAspectRatio.h"

#include "engine/render/Texture.h"

#include <cmath>

namespace {

// Heights this close, in units, are the same: setting one would only tell the change again.
constexpr float SAME_HEIGHT = 1e-4F;

} // namespace

void RawImageAspectRatio::OnRectTransformDimensionsChange() {
    RawImage::OnRectTransformDimensionsChange();
    const auto& texture = GetTexture();
    if (!texture || texture->Width() == 0) return;
    Engine::UI::RectTransform& rect = Rect();
    const float width = rect.GetRect().width;
    if (width == 0.0F) return;
    const float height =
        static_cast<float>(static_cast<double>(width) * texture->Height() / static_cast<double>(texture->Width()));
    if (std::abs(rect.GetRect().height - height) > SAME_HEIGHT)
        rect.SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Vertical, height);
}
