#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/layout/SpringFollow.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <memory>
#include <vector>

// A row inside a scroll view whose children follow their places with a spring, children near the press point
// faster than those far from it, so that the row stretches and settles as it scrolls. Layout only computes the
// places (and sizes the children); each frame every child moves toward the content's position plus its place. The
// first layout after enabling puts the children there at once.
class SpringHorizontalLayoutGroup : public AnimatedHorizontalLayoutGroup {
public:
    // Fractions of the way per second are (1 - k + BOOST) * 5, k from 0 at the press point to 1 far from it.
    static constexpr float BOOST = 2.75F;
    static constexpr float DEFAULT_STOP_DELAY = 0.25F;

    SpringHorizontalLayoutGroup() = default;
    SpringHorizontalLayoutGroup(const SpringHorizontalLayoutGroup& other);
    SpringHorizontalLayoutGroup& operator=(const SpringHorizontalLayoutGroup&) = delete;

    // The scrolled content whose position the children follow, and the view that scrolls it.
    [[nodiscard]] Engine::UI::RectTransform* Contents() const { return contents_.Get(); }
    void SetContents(Engine::UI::RectTransform* contents) { contents_ = contents; }
    [[nodiscard]] CustomScrollRect* ScrollRect() const { return scrollRect_.Get(); }
    void SetScrollRect(CustomScrollRect* view);
    // Stop updating the children once the content has stood still for UpdateStopDelay seconds.
    [[nodiscard]] bool StopIfNotScrolling() const { return stopIfNotScrolling_; }
    void SetStopIfNotScrolling(bool stop) { stopIfNotScrolling_ = stop; }
    // Keep updating even while the content stands still.
    [[nodiscard]] bool UpdateAlways() const { return updateAlways_; }
    void SetUpdateAlways(bool always) { updateAlways_ = always; }
    [[nodiscard]] bool SpringEffect() const { return springEffect_; }
    void SetSpringEffect(bool spring) { springEffect_ = spring; }
    [[nodiscard]] float UpdateStopDelay() const { return updateStopDelay_; }
    void SetUpdateStopDelay(float seconds) { updateStopDelay_ = seconds; }
    [[nodiscard]] SpringFollow::FitMode HorizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(SpringFollow::FitMode fit) { SetProperty(horizontalFit_, fit); }
    [[nodiscard]] bool IsScrolling() const { return isScrolling_; }
    // Each laid-out child's distance from the group's left edge, as of the last layout.
    [[nodiscard]] const std::vector<float>& TargetPositions() const { return targets_.places; }

    void ResetTimer() { stopTimer_.Reset(); }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void SetLayoutHorizontal() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void SetChildAlongAxis(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, float position,
                           float size) override;

private:
    void Listen();
    void OnScrollStart() { isScrolling_ = true; }
    void OnScrollEnd() { isScrolling_ = false; }

    Engine::Handle<Engine::UI::RectTransform> contents_;
    Engine::Handle<CustomScrollRect> scrollRect_;
    bool stopIfNotScrolling_ = false;
    SpringFollow::Targets<float> targets_;
    bool updateAlways_ = false;
    bool springEffect_ = true;
    bool isScrolling_ = false;
    float updateStopDelay_ = DEFAULT_STOP_DELAY;
    SpringFollow::StopTimer stopTimer_;
    SpringFollow::FitMode horizontalFit_ = SpringFollow::FitMode::Unconstrained;
    Engine::Connection scrollStart_;
    Engine::Connection scrollEnd_;
};
