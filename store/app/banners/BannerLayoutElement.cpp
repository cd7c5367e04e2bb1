/*
 * Offsets and fades the banners by the element's own anchored y, on enabling and at each call of
 * UpdatePosition.
 */
#include "store/app/banners/BannerLayoutElement.h"

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace BookStore::UI {

void BannerLayoutElement::UpdatePosition() {
    const float y = Engine::UI::RectTransform::Of(GetObject()).AnchoredPosition().y;
    if (bannersContent) bannersContent->SetOffsetMax({0, -LAG * y});
    // At y = 195 the alpha is 1 - 195 / 390 = 0.5.
    if (bannersCanvas) bannersCanvas->SetAlpha(1 - Engine::Math::Clamp01(y / FADE_DISTANCE));
}

void BannerLayoutElement::OnEnable() {
    UpdatePosition();
}

} // namespace BookStore::UI
