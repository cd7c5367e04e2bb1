#pragma once

#include "engine/core/Handle.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/layout/SpringLayoutElement.h"
#include "foundation/layout/SpringLayoutGroup.h"

#include <memory>
#include <vector>

// A spring column: its children follow their places top to bottom. A child with a SpringLayoutElement follows at
// the element's own vertical speed, within its limits, and lags by its extra distance.
class SpringVerticalLayoutGroup
    : public SpringLayoutGroup<AnimatedVerticalLayoutGroup, Engine::UI::RectTransform::Axis::Vertical> {
public:
    static constexpr float BOOST = 2.0F;

    SpringVerticalLayoutGroup() = default;
    SpringVerticalLayoutGroup(const SpringVerticalLayoutGroup& other) : SpringLayoutGroup(other) {}
    SpringVerticalLayoutGroup& operator=(const SpringVerticalLayoutGroup&) = delete;

    [[nodiscard]] SpringFollow::FitMode VerticalFit() const { return AxisFit(); }
    void SetVerticalFit(SpringFollow::FitMode fit) { SetAxisFit(fit); }
    // Each laid-out child's spring element, or null, as of the last layout.
    [[nodiscard]] const std::vector<Engine::Handle<SpringLayoutElement>>& SpringElements() const {
        return springElements_;
    }

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    [[nodiscard]] float Boost() const override { return BOOST; }
    // The element's target is also what its spring approaches: the one place it both moves toward and arrives at.
    [[nodiscard]] glm::vec2 Target(const Engine::UI::RectTransform& child, std::size_t index,
                                   glm::vec2 c) const override;
    [[nodiscard]] float Lag(std::size_t index) const override;
    void Moved(std::size_t index) override;
    void LayoutBegins(std::size_t count) override { springElements_.assign(count, nullptr); }
    void Placed(int index, Engine::UI::RectTransform& child) override;

private:
    [[nodiscard]] SpringLayoutElement* ElementOf(std::size_t index) const {
        return index < springElements_.size() ? springElements_[index].Get() : nullptr;
    }

    std::vector<Engine::Handle<SpringLayoutElement>> springElements_;
};
