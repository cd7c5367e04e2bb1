#pragma once

#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <memory>

// A row or a column laid out like the toolkit's, whose children slide to their new places over `Time` seconds
// whenever the layout changes, instead of jumping.
class AnimatedHorizontalOrVerticalLayoutGroup : public Engine::UI::HorizontalOrVerticalLayoutGroup {
public:
    static constexpr float DEFAULT_TIME = 0.25F;

    [[nodiscard]] float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    [[nodiscard]] bool Animate() const { return animate_; }
    void SetAnimate(bool animate) { animate_ = animate; }

protected:
    explicit AnimatedHorizontalOrVerticalLayoutGroup(bool vertical) : HorizontalOrVerticalLayoutGroup(vertical) {}
    AnimatedHorizontalOrVerticalLayoutGroup(const AnimatedHorizontalOrVerticalLayoutGroup& other) = default;

    void SetChildAlongAxis(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                           float size) override;
    // The toolkit's placement, without animation.
    void PlaceAtOnce(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                     float size);

    float time_ = DEFAULT_TIME;
    bool animate_ = true;
};

// Children side by side, left to right, sliding into place.
class AnimatedHorizontalLayoutGroup : public AnimatedHorizontalOrVerticalLayoutGroup {
public:
    AnimatedHorizontalLayoutGroup() : AnimatedHorizontalOrVerticalLayoutGroup(false) {}
    AnimatedHorizontalLayoutGroup(const AnimatedHorizontalLayoutGroup& other) = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};

// Children one below the other, top to bottom, sliding into place.
class AnimatedVerticalLayoutGroup : public AnimatedHorizontalOrVerticalLayoutGroup {
public:
    AnimatedVerticalLayoutGroup() : AnimatedHorizontalOrVerticalLayoutGroup(true) {}
    AnimatedVerticalLayoutGroup(const AnimatedVerticalLayoutGroup& other) = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};
