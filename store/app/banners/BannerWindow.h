#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace BookStore::UI {

// Fits the banner carousel's strip to the width of the screen, so that only whole banners show: three side by side
// where they fit at no less than MIN_SCALE of their size, else one, at most at full size. The strip is the window
// of the carousel: it clips its pages to the banners it shows, so a neighbour shows only while it slides in.
// Lives on the strip's parent, whose width is the screen's, and follows it when the screen turns.
class BannerWindow final : public Engine::Behaviour, public Engine::UI::RectTransformListener {
public:
    static constexpr float MIN_SCALE = 0.75F;

    Engine::Handle<Engine::UI::RectTransform> strip;
    // Canvas units: a banner's width and the gap between two, and the gap kept at either side of the window.
    float bannerWidth = 0;
    float gap = 0;

    // The count of whole banners shown and their scale, at a width in canvas units.
    struct Fit {
        int count = 1;
        float scale = 1;
    };
    [[nodiscard]] Fit FitFor(float width) const;

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
};

} // namespace BookStore::UI
