#pragma once

#include "engine/core/Handle.h"
#include "foundation/layout/SpringLayoutElement.h"

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
} // namespace Engine::UI

namespace BookStore::UI {

// The banner header at the top of the shelf: as the shelf scrolls up over it, the banners lag at half the speed
// and fade, gone once the shelf has scrolled FADE_DISTANCE units.
class BannerLayoutElement final : public SpringLayoutElement {
public:
    static constexpr float FADE_DISTANCE = 390;
    static constexpr float LAG = 0.5F;

    Engine::Handle<Engine::UI::RectTransform> bannersContent;
    Engine::Handle<Engine::UI::CanvasGroup> bannersCanvas;

    void UpdatePosition() override;
    void OnEnable() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};

} // namespace BookStore::UI
