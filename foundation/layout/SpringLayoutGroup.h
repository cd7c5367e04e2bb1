#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/layout/SpringFollow.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <cmath>
#include <cstddef>
#include <vector>

// A row or a column inside a scroll view whose children follow their places with a spring, children near the press
// point faster than those far from it, so that the list stretches and settles as it scrolls. Layout only computes
// the places along the group's axis (and sizes the children); each frame every child moves toward the content's
// position plus its place. The first layout after enabling puts the children there at once. `Base` is the animated
// row or column, `AXIS` its direction.
template <typename Base, Engine::UI::RectTransform::Axis AXIS>
class SpringLayoutGroup : public Base {
public:
    using Axis = Engine::UI::RectTransform::Axis;
    static constexpr float DEFAULT_STOP_DELAY = 0.25F;

    SpringLayoutGroup() = default;
    SpringLayoutGroup(const SpringLayoutGroup& other)
        : Base(other), contents_(other.contents_), scrollRect_(other.scrollRect_),
          stopIfNotScrolling_(other.stopIfNotScrolling_), springEffect_(other.springEffect_),
          updateStopDelay_(other.updateStopDelay_), fit_(other.fit_) {}
    SpringLayoutGroup& operator=(const SpringLayoutGroup&) = delete;

    // The scrolled content whose position the children follow, and the view that scrolls it.
    [[nodiscard]] Engine::UI::RectTransform* Contents() const { return contents_.Get(); }
    void SetContents(Engine::UI::RectTransform* contents) { contents_ = contents; }
    [[nodiscard]] CustomScrollRect* ScrollRect() const { return scrollRect_.Get(); }
    void SetScrollRect(CustomScrollRect* view) {
        scrollRect_ = view;
        Listen();
    }
    // Stop updating the children once the content has stood still for UpdateStopDelay seconds.
    [[nodiscard]] bool StopIfNotScrolling() const { return stopIfNotScrolling_; }
    void SetStopIfNotScrolling(bool stop) { stopIfNotScrolling_ = stop; }
    [[nodiscard]] bool SpringEffect() const { return springEffect_; }
    void SetSpringEffect(bool spring) { springEffect_ = spring; }
    [[nodiscard]] float UpdateStopDelay() const { return updateStopDelay_; }
    void SetUpdateStopDelay(float seconds) { updateStopDelay_ = seconds; }
    [[nodiscard]] bool IsScrolling() const { return isScrolling_; }
    // Each laid-out child's distance from the group's leading edge (left, or top), as of the last layout.
    [[nodiscard]] const std::vector<float>& TargetPositions() const { return targets_.places; }

    void ResetTimer() { stopTimer_.Reset(); }

    void Awake() override {
        if (!scrollStart_.Connected()) Listen();
    }
    void OnEnable() override {
        Base::OnEnable();
        ResetTimer();
        this->animate_ = false;
    }
    void SetLayoutHorizontal() override {
        if constexpr (AXIS == Axis::Horizontal) BeginLayout();
        Base::SetLayoutHorizontal();
        if constexpr (AXIS == Axis::Horizontal) SpringFollow::Fit(*this, AXIS, fit_);
    }
    void SetLayoutVertical() override {
        if constexpr (AXIS == Axis::Vertical) BeginLayout();
        Base::SetLayoutVertical();
        if constexpr (AXIS == Axis::Vertical) SpringFollow::Fit(*this, AXIS, fit_);
    }

    void LateUpdate() override {
        const CustomScrollRect* view = scrollRect_.Get();
        const Engine::UI::RectTransform* contents = contents_.Get();
        if (view == nullptr || contents == nullptr) return;
        const glm::vec2 c = contents->AnchoredPosition();
        const glm::vec2 press = view->LocalPressPosition();
        const float deltaTime = Engine::Time::DeltaTime();
        if (stopIfNotScrolling_ &&
            !stopTimer_.Step(c[INDEX], isScrolling_ || KeepsUpdating(), updateStopDelay_, deltaTime))
            return;
        for (std::size_t i = 0; i < targets_.places.size(); ++i) {
            Engine::UI::RectTransform* child = targets_.children[i].Get();
            if (child == nullptr) continue;
            const glm::vec2 target = Target(*child, i, c);
            const float distance = std::abs((target[INDEX] - c[INDEX]) - press[INDEX]) + Lag(i);
            if (SpringFollow::Follow(*child, target, distance, Boost(), springEffect_, !this->animate_, deltaTime))
                Moved(i);
        }
        // Only once there was a layout to follow: until then the first one is still to come, and places at once.
        if (!targets_.places.empty()) this->animate_ = true;
    }

protected:
    // The axis as an index of a vector, and which way places run from the content's corner: right, or down.
    static constexpr int INDEX = AXIS == Axis::Horizontal ? 0 : 1;
    static constexpr float DIRECTION = AXIS == Axis::Horizontal ? 1.0F : -1.0F;

    [[nodiscard]] SpringFollow::FitMode AxisFit() const { return fit_; }
    void SetAxisFit(SpringFollow::FitMode fit) { this->SetProperty(fit_, fit); }

    // Fractions of the way per second are (1 - k + Boost) * 5, k from 0 at the press point to 1 far from it.
    [[nodiscard]] virtual float Boost() const = 0;
    // Where the child goes with the content at `c`.
    [[nodiscard]] virtual glm::vec2 Target(const Engine::UI::RectTransform& child, std::size_t index,
                                           glm::vec2 c) const {
        glm::vec2 offset(0.0F);
        offset[INDEX] = DIRECTION * targets_.places[index];
        return SpringFollow::PivotAt(child, c, offset);
    }
    // Extra distance from the press point the child counts as being at.
    [[nodiscard]] virtual float Lag(std::size_t /*index*/) const { return 0.0F; }
    // The child moved in this frame.
    virtual void Moved(std::size_t /*index*/) {}
    // Whether the children go on following while the content stands still.
    [[nodiscard]] virtual bool KeepsUpdating() const { return false; }
    // A layout along the axis begins, over this many children.
    virtual void LayoutBegins(std::size_t /*count*/) {}
    // The child at `index` was given its place.
    virtual void Placed(int /*index*/, Engine::UI::RectTransform& /*child*/) {}

    // Layout computes the place; the spring moves the child there, except at the first layout after enabling.
    void SetChildAlongAxis(Engine::UI::RectTransform& child, Axis axis, float position, float size) override {
        const glm::vec3 before = child.GetTransform().LocalPosition();
        this->PlaceAtOnce(child, axis, position, size);
        if (axis == AXIS) {
            const int index = SpringFollow::IndexOf(*this, child);
            targets_.Store(index, child, position);
            Placed(index, child);
        }
        if (this->animate_) child.GetTransform().SetLocalPosition(before);
    }

    SpringFollow::Targets<float> targets_;

private:
    void BeginLayout() {
        targets_.Resize(this->RectChildren().size());
        LayoutBegins(this->RectChildren().size());
    }
    void Listen() {
        scrollStart_.Disconnect();
        scrollEnd_.Disconnect();
        CustomScrollRect* view = scrollRect_.Get();
        if (view == nullptr) return;
        scrollStart_ = Engine::Connection(view->onScrollStart, Engine::Bind(this, &SpringLayoutGroup::OnScrollStart));
        scrollEnd_ = Engine::Connection(view->onScrollEnd, Engine::Bind(this, &SpringLayoutGroup::OnScrollEnd));
    }
    void OnScrollStart() { isScrolling_ = true; }
    void OnScrollEnd() { isScrolling_ = false; }

    Engine::Handle<Engine::UI::RectTransform> contents_;
    Engine::Handle<CustomScrollRect> scrollRect_;
    bool stopIfNotScrolling_ = false;
    bool springEffect_ = true;
    bool isScrolling_ = false;
    float updateStopDelay_ = DEFAULT_STOP_DELAY;
    SpringFollow::StopTimer stopTimer_;
    SpringFollow::FitMode fit_ = SpringFollow::FitMode::Unconstrained;
    Engine::Connection scrollStart_;
    Engine::Connection scrollEnd_;
};
