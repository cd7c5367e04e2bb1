#include "foundation/layout/SpringVerticalLayoutGroup.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

#include <cmath>

using Axis = Engine::UI::RectTransform::Axis;

SpringVerticalLayoutGroup::SpringVerticalLayoutGroup(const SpringVerticalLayoutGroup& other)
    : AnimatedVerticalLayoutGroup(other), contents_(other.contents_), scrollRect_(other.scrollRect_),
      stopIfNotScrolling_(other.stopIfNotScrolling_), springEffect_(other.springEffect_),
      updateStopDelay_(other.updateStopDelay_), verticalFit_(other.verticalFit_) {
}

void SpringVerticalLayoutGroup::SetScrollRect(CustomScrollRect* view) {
    scrollRect_ = view;
    Listen();
}

void SpringVerticalLayoutGroup::Listen() {
    scrollStart_.Disconnect();
    scrollEnd_.Disconnect();
    CustomScrollRect* view = scrollRect_.Get();
    if (view == nullptr) return;
    scrollStart_ =
        Engine::Connection(view->onScrollStart, Engine::Bind(this, &SpringVerticalLayoutGroup::OnScrollStart));
    scrollEnd_ = Engine::Connection(view->onScrollEnd, Engine::Bind(this, &SpringVerticalLayoutGroup::OnScrollEnd));
}

void SpringVerticalLayoutGroup::Awake() {
    if (!scrollStart_.Connected()) Listen();
}

void SpringVerticalLayoutGroup::OnEnable() {
    AnimatedVerticalLayoutGroup::OnEnable();
    ResetTimer();
    animate_ = false;
}

void SpringVerticalLayoutGroup::SetLayoutVertical() {
    targets_.Resize(RectChildren().size());
    springElements_.assign(RectChildren().size(), nullptr);
    AnimatedVerticalLayoutGroup::SetLayoutVertical();
    SpringFollow::Fit(*this, Axis::Horizontal, verticalFit_);
}

// Layout computes the place; the spring moves the child there, except at the first layout after enabling.
void SpringVerticalLayoutGroup::SetChildAlongAxis(Engine::UI::RectTransform& child, Axis axis, float position,
                                                  float size) {
    const glm::vec3 before = child.GetTransform().LocalPosition();
    PlaceAtOnce(child, axis, position, size);
    if (axis == Axis::Vertical) {
        const int index = SpringFollow::IndexOf(*this, child);
        targets_.Store(index, child, position);
        if (index >= 0 && static_cast<std::size_t>(index) < springElements_.size())
            springElements_[static_cast<std::size_t>(index)] = child.GetObject().GetBehaviour<SpringLayoutElement>();
    }
    if (animate_) child.GetTransform().SetLocalPosition(before);
}

// The element's target is also what its spring approaches: the one place it both moves toward and arrives at.
glm::vec2 SpringVerticalLayoutGroup::Target(const Engine::UI::RectTransform& child, std::size_t index, glm::vec2 c,
                                            const SpringLayoutElement* element) const {
    glm::vec2 target = SpringFollow::PivotAt(child, c, {0.0F, -targets_.places[index]});
    if (element == nullptr) return target;
    const float height = child.GetRect().height;
    target.y = (element->VerticalSpeed() * c.y) - targets_.places[index] - (height * (1.0F - child.Pivot().y));
    if (element->Restriction() == SpringLayoutElement::CLAMP)
        target.y = Engine::Math::Clamp(target.y, element->MinValue(), element->MaxValue());
    return target;
}

void SpringVerticalLayoutGroup::LateUpdate() {
    const CustomScrollRect* view = scrollRect_.Get();
    const Engine::UI::RectTransform* contents = contents_.Get();
    if (view == nullptr || contents == nullptr) return;
    const glm::vec2 c = contents->AnchoredPosition();
    const glm::vec2 press = view->LocalPressPosition();
    const float deltaTime = Engine::Time::DeltaTime();
    if (stopIfNotScrolling_ && !stopTimer_.Step(c.y, isScrolling_, updateStopDelay_, deltaTime)) return;
    for (std::size_t i = 0; i < targets_.places.size(); ++i) {
        Engine::UI::RectTransform* child = targets_.children[i].Get();
        if (child == nullptr) continue;
        SpringLayoutElement* element = i < springElements_.size() ? springElements_[i].Get() : nullptr;
        const glm::vec2 target = Target(*child, i, c, element);
        float distance = std::abs((target.y - c.y) - press.y);
        if (element != nullptr) distance += element->StrengthDeltaPosition();
        const bool moved = SpringFollow::Follow(*child, target, distance, BOOST, springEffect_, !animate_, deltaTime);
        if (moved && element != nullptr) element->UpdatePosition();
    }
    // Only once there was a layout to follow: until then the first one is still to come, and places at once.
    if (!targets_.places.empty()) animate_ = true;
}
