#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/layout/SpringFollow.h"
#include "foundation/layout/SpringLayoutElement.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <memory>
#include <vector>

// A column inside a scroll view whose children follow their places with a spring, children near the press point
// faster than those far from it, so that the list stretches and settles as it scrolls. Layout only computes the
// places (and sizes the children); each frame every child moves toward the content's position plus its place. The
// first layout after enabling puts the children there at once. A child with a SpringLayoutElement follows at the
// element's own vertical speed, within its limits, and lags by its extra distance.
class SpringVerticalLayoutGroup : public AnimatedVerticalLayoutGroup {
public:
    // Fractions of the way per second are (1 - k + BOOST) * 5, k from 0 at the press point to 1 far from it.
    static constexpr float BOOST = 2.0F;
    static constexpr float DEFAULT_STOP_DELAY = 0.25F;

    SpringVerticalLayoutGroup() = default;
    SpringVerticalLayoutGroup(const SpringVerticalLayoutGroup& other);
    SpringVerticalLayoutGroup& operator=(const SpringVerticalLayoutGroup&) = delete;

    // The scrolled content whose position the children follow, and the view that scrolls it.
    [[nodiscard]] Engine::UI::RectTransform* Contents() const { return contents_.Get(); }
    void SetContents(Engine::UI::RectTransform* contents) { contents_ = contents; }
    [[nodiscard]] CustomScrollRect* ScrollRect() const { return scrollRect_.Get(); }
    void SetScrollRect(CustomScrollRect* view);
    // Stop updating the children once the content has stood still for UpdateStopDelay seconds.
    [[nodiscard]] bool StopIfNotScrolling() const { return stopIfNotScrolling_; }
    void SetStopIfNotScrolling(bool stop) { stopIfNotScrolling_ = stop; }
    [[nodiscard]] bool SpringEffect() const { return springEffect_; }
    void SetSpringEffect(bool spring) { springEffect_ = spring; }
    [[nodiscard]] float UpdateStopDelay() const { return updateStopDelay_; }
    void SetUpdateStopDelay(float seconds) { updateStopDelay_ = seconds; }
    [[nodiscard]] SpringFollow::FitMode VerticalFit() const { return verticalFit_; }
    void SetVerticalFit(SpringFollow::FitMode fit) { SetProperty(verticalFit_, fit); }
    [[nodiscard]] bool IsScrolling() const { return isScrolling_; }
    // Each laid-out child's distance from the group's top edge, as of the last layout.
    [[nodiscard]] const std::vector<float>& TargetPositions() const { return targets_.places; }
    // Each laid-out child's spring element, or null, as of the last layout.
    [[nodiscard]] const std::vector<Engine::Handle<SpringLayoutElement>>& SpringElements() const {
        return springElements_;
    }

    void ResetTimer() { stopTimer_.Reset(); }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void SetChildAlongAxis(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                           float size) override;

private:
    // Where the child goes with the content at `c`, and how far it counts as being from the press point.
    [[nodiscard]] glm::vec2 Target(const Engine::UI::RectTransform& child, std::size_t index, glm::vec2 c,
                                   const SpringLayoutElement* element) const;
    void Listen();
    void OnScrollStart() { isScrolling_ = true; }
    void OnScrollEnd() { isScrolling_ = false; }

    Engine::Handle<Engine::UI::RectTransform> contents_;
    Engine::Handle<CustomScrollRect> scrollRect_;
    bool stopIfNotScrolling_ = false;
    SpringFollow::Targets<float> targets_;
    std::vector<Engine::Handle<SpringLayoutElement>> springElements_;
    bool springEffect_ = true;
    bool isScrolling_ = false;
    float updateStopDelay_ = DEFAULT_STOP_DELAY;
    SpringFollow::StopTimer stopTimer_;
    SpringFollow::FitMode verticalFit_ = SpringFollow::FitMode::Unconstrained;
    Engine::Connection scrollStart_;
    Engine::Connection scrollEnd_;
};
