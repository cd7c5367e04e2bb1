#pragma once

#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/layout/SpringFollow.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

// A grid inside a scroll view whose children follow their cells with a spring, children near the press point faster
// than those far from it. Layout only computes the cells (and sizes the children); each frame every child moves
// toward the content's position plus its cell. The first layout after enabling puts the children there at once.
class SpringGridLayoutGroup : public AnimatedGridLayoutGroup {
public:
    static constexpr float BOOST = 3.0F;

    SpringGridLayoutGroup() = default;
    SpringGridLayoutGroup(const SpringGridLayoutGroup& other);
    SpringGridLayoutGroup& operator=(const SpringGridLayoutGroup&) = delete;

    [[nodiscard]] Engine::UI::RectTransform* Contents() const { return contents_.Get(); }
    void SetContents(Engine::UI::RectTransform* contents) { contents_ = contents; }
    [[nodiscard]] CustomScrollRect* ScrollRect() const { return scrollRect_.Get(); }
    void SetScrollRect(CustomScrollRect* view) { scrollRect_ = view; }
    [[nodiscard]] bool SpringEffect() const { return springEffect_; }
    void SetSpringEffect(bool spring) { springEffect_ = spring; }
    [[nodiscard]] SpringFollow::FitMode HorizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(SpringFollow::FitMode fit) { SetProperty(horizontalFit_, fit); }
    [[nodiscard]] SpringFollow::FitMode VerticalFit() const { return verticalFit_; }
    void SetVerticalFit(SpringFollow::FitMode fit) { SetProperty(verticalFit_, fit); }
    // Each laid-out child's top-left corner from the group's top-left corner (y up, so never positive), as of the
    // last layout.
    [[nodiscard]] const std::vector<glm::vec2>& TargetPositions() const { return targets_.places; }

    void OnEnable() override;
    void LateUpdate() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void SetChildAlongAxis(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                           float size) override;

private:
    Engine::Handle<Engine::UI::RectTransform> contents_;
    Engine::Handle<CustomScrollRect> scrollRect_;
    SpringFollow::Targets<glm::vec2> targets_;
    bool springEffect_ = true;
    SpringFollow::FitMode horizontalFit_ = SpringFollow::FitMode::Unconstrained;
    SpringFollow::FitMode verticalFit_ = SpringFollow::FitMode::Unconstrained;
};
