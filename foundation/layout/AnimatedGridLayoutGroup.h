#pragma once

#include "engine/ui/layout/GridLayoutGroup.h"

#include <memory>

// A grid laid out like the toolkit's (every child anchored at the top left and sized to its cell) whose children,
// while `Animate` is set, slide to their new cells over `Time` seconds when the layout changes: a book added to the
// shelf moves every later cover along instead of making it jump.
class AnimatedGridLayoutGroup : public Engine::UI::GridLayoutGroup {
public:
    static constexpr float DEFAULT_TIME = 0.25F;

    AnimatedGridLayoutGroup() = default;
    AnimatedGridLayoutGroup(const AnimatedGridLayoutGroup& other) = default;

    [[nodiscard]] float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    [[nodiscard]] bool Animate() const { return animate_; }
    void SetAnimate(bool animate) { animate_ = animate; }

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void SetChildAlongAxis(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                           float size) override;
    void PlaceAtOnce(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                     float size);

    float time_ = DEFAULT_TIME;
    bool animate_ = false;
};
