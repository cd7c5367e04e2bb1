/*
 * Narrows the shared spring group to the horizontal axis and supplies what differs for a row: its
 * boost and whether it goes on updating while the content rests.
 */
#pragma once

#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/layout/SpringLayoutGroup.h"

#include <memory>

// A spring row: its children follow their places left to right.
class SpringHorizontalLayoutGroup
    : public SpringLayoutGroup<AnimatedHorizontalLayoutGroup, Engine::UI::RectTransform::Axis::Horizontal> {
public:
    // Near the press point a child covers 3.75 * 5 = 18.75 times the remaining way per second, far
    // from it 2.75 * 5 = 13.75 times.
    static constexpr float BOOST = 2.75F;

    SpringHorizontalLayoutGroup() = default;
    SpringHorizontalLayoutGroup(const SpringHorizontalLayoutGroup& other) = default;
    SpringHorizontalLayoutGroup& operator=(const SpringHorizontalLayoutGroup&) = delete;

    // Keep updating even while the content stands still.
    [[nodiscard]] bool UpdateAlways() const { return updateAlways_; }
    void SetUpdateAlways(bool always) { updateAlways_ = always; }
    [[nodiscard]] SpringFollow::FitMode HorizontalFit() const { return AxisFit(); }
    void SetHorizontalFit(SpringFollow::FitMode fit) { SetAxisFit(fit); }

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    [[nodiscard]] float Boost() const override { return BOOST; }
    // Counts as scrolling for the stop timer, so it matters only while StopIfNotScrolling is set.
    [[nodiscard]] bool KeepsUpdating() const override { return updateAlways_; }

private:
    bool updateAlways_ = false;
};
