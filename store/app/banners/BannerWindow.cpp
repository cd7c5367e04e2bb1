/*
 * Works out how many whole banners fit a width and at what scale, then anchors, sizes and scales
 * the strip to match. FitFor only calculates; its result is applied on enabling and at each change
 * of the rectangle's dimensions.
 */
#include "store/app/banners/BannerWindow.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace BookStore::UI {
namespace {

constexpr int MOST_SHOWN = 3;

} // namespace

BannerWindow::Fit BannerWindow::FitFor(float width) const {
    const auto span = [this](int count) { return static_cast<float>(count) * (bannerWidth + gap) + gap; };
    if (bannerWidth <= 0 || width <= 0) return {};
    // With a bannerWidth of 1000 and a gap of 20, three banners span 3080. A width of 2464 gives
    // 0.8 and shows three; 2000 gives 0.65, so one shows, at full scale.
    const float most = width / span(MOST_SHOWN);
    if (most >= MIN_SCALE) return {.count = MOST_SHOWN, .scale = std::min(1.0F, most)};
    return {.count = 1, .scale = std::min(1.0F, width / span(1))};
}

void BannerWindow::OnEnable() {
    OnRectTransformDimensionsChange();
}

void BannerWindow::OnRectTransformDimensionsChange() {
    if (!strip) return;
    const Fit fit = FitFor(Engine::UI::RectTransform::Of(GetObject()).GetRect().width);
    // Centred at the top: the carousel's middle page stays in the middle whatever the count.
    const float window = static_cast<float>(fit.count) * (bannerWidth + gap) - gap;
    const glm::vec2 size = strip->SizeDelta();
    strip->SetAnchors({0.5F, 1}, {0.5F, 1});
    strip->SetSizeDelta({window, size.y});
    strip->GetTransform().SetLocalScale({fit.scale, fit.scale, 1});
}

} // namespace BookStore::UI
