#pragma once

#include "engine/ui/layout/LayoutDriver.h"

#include <memory>

namespace Engine::UI {

// Sizes its own rectangle, per axis, to what the layout sources on its object ask for: a text's preferred size,
// a group's totals. Unconstrained leaves that axis alone. The anchors are kept; the pivot says which edge stays.
class ContentSizeFitter : public LayoutDriver {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter& other) = default;

    [[nodiscard]] FitMode HorizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode fit) { SetProperty(horizontalFit_, fit); }
    [[nodiscard]] FitMode VerticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode fit) { SetProperty(verticalFit_, fit); }

    [[nodiscard]] bool ControlsSelf() const override { return true; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    void Fit(RectTransform::Axis axis, FitMode fit);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

} // namespace Engine::UI
