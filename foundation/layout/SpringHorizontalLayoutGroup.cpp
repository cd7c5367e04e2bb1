/*
 * A row whose layout stores each child's horizontal place and whose LateUpdate moves the children
 * there, relative to the scrolled content. The view's start and end events keep isScrolling_ up to
 * date, and together with the content's position it decides when the stop timer lets updates rest.
 * OnEnable clears animate_ so that the children first snap into place; LateUpdate sets it once
 * there are places.
 */
#include "foundation/layout/SpringHorizontalLayoutGroup.h"

#include "engine/core/Time.h"

#include <cmath>

using Axis = Engine::UI::RectTransform::Axis;

// Places, timer and event connections stay behind: the copy gets places from its own layout and
// connects to the view itself.
SpringHorizontalLayoutGroup::SpringHorizontalLayoutGroup(const SpringHorizontalLayoutGroup& other)
    : AnimatedHorizontalLayoutGroup(other), contents_(other.contents_), scrollRect_(other.scrollRect_),
      stopIfNotScrolling_(other.stopIfNotScrolling_), updateAlways_(other.updateAlways_),
      springEffect_(other.springEffect_), updateStopDelay_(other.updateStopDelay_),
      horizontalFit_(other.horizontalFit_) {
}

void SpringHorizontalLayoutGroup::SetScrollRect(CustomScrollRect* view) {
    scrollRect_ = view;
    Listen();
}

void SpringHorizontalLayoutGroup::Listen() {
    // Drops the connections to the former view first, so its events no longer change isScrolling_;
    // with a null view the group simply stays unconnected.
    scrollStart_.Disconnect();
    scrollEnd_.Disconnect();
    CustomScrollRect* view = scrollRect_.Get();
    if (view == nullptr) return;
    scrollStart_ =
        Engine::Connection(view->onScrollStart, Engine::Bind(this, &SpringHorizontalLayoutGroup::OnScrollStart));
    scrollEnd_ = Engine::Connection(view->onScrollEnd, Engine::Bind(this, &SpringHorizontalLayoutGroup::OnScrollEnd));
}

void SpringHorizontalLayoutGroup::Awake() {
    // SetScrollRect may have connected already; a copied group has the view but no connection and
    // gets it here.
    if (!scrollStart_.Connected()) Listen();
}

void SpringHorizontalLayoutGroup::OnEnable() {
    AnimatedHorizontalLayoutGroup::OnEnable();
    // Gives the children a full delay of updates after enabling, even if the content has not moved
    // since.
    ResetTimer();
    animate_ = false;
}

void SpringHorizontalLayoutGroup::SetLayoutHorizontal() {
    targets_.Resize(RectChildren().size());
    AnimatedHorizontalLayoutGroup::SetLayoutHorizontal();
    SpringFollow::Fit(*this, Axis::Horizontal, horizontalFit_);
}

// Layout computes the place; the spring moves the child there, except at the first layout after enabling.
void SpringHorizontalLayoutGroup::SetChildAlongAxis(Engine::UI::RectTransform& child, Axis axis, float position,
                                                    float size) {
    const glm::vec3 before = child.GetTransform().LocalPosition();
    PlaceAtOnce(child, axis, position, size);
    // The vertical pass sizes the child but stores nothing, since places hold a single coordinate.
    if (axis == Axis::Horizontal) targets_.Store(SpringFollow::IndexOf(*this, child), child, position);
    if (animate_) child.GetTransform().SetLocalPosition(before);
}

void SpringHorizontalLayoutGroup::LateUpdate() {
    const CustomScrollRect* view = scrollRect_.Get();
    const Engine::UI::RectTransform* contents = contents_.Get();
    if (view == nullptr || contents == nullptr) return;
    const glm::vec2 c = contents->AnchoredPosition();
    const glm::vec2 press = view->LocalPressPosition();
    const float deltaTime = Engine::Time::DeltaTime();
    // With a delay of 0.25 and frames of 0.1 s, the children follow for three frames, counting the
    // one in which the content last moved, as the timer reads 0, 0.1 and 0.2; at 0.3 the update is
    // skipped.
    if (stopIfNotScrolling_ && !stopTimer_.Step(c.x, isScrolling_ || updateAlways_, updateStopDelay_, deltaTime))
        return;
    for (std::size_t i = 0; i < targets_.places.size(); ++i) {
        Engine::UI::RectTransform* child = targets_.children[i].Get();
        if (child == nullptr) continue;
        // The zero offset in y lines each child's top edge up with the content's anchored y.
        const glm::vec2 target = SpringFollow::PivotAt(*child, c, {targets_.places[i], 0.0F});
        // For content at x = -300, a target at -100 and a press at 50, the distance is |200 - 50|
        // = 150.
        const float distance = std::abs((target.x - c.x) - press.x);
        SpringFollow::Follow(*child, target, distance, BOOST, springEffect_, !animate_, deltaTime);
    }
    // Only once there was a layout to follow: until then the first one is still to come, and places at once.
    if (!targets_.places.empty()) animate_ = true;
}
