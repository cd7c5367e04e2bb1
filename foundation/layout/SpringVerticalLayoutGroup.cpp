/*
 * Works out where each child of a spring column is to go: the base group's target, with y replaced
 * by one taken from the child's spring element when it has one. Placed records those elements by
 * index during layout, and the other methods look them up there.
 */
#include "foundation/layout/SpringVerticalLayoutGroup.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

glm::vec2 SpringVerticalLayoutGroup::Target(const Engine::UI::RectTransform& child, std::size_t index,
                                            glm::vec2 c) const {
    glm::vec2 target = SpringLayoutGroup::Target(child, index, c);
    const SpringLayoutElement* element = ElementOf(index);
    if (element == nullptr) return target;
    const float height = child.GetRect().height;
    // The pivot lies below the top edge by height * (1 - pivot.y): speed 1, c.y 0, place 100,
    // height 40 and pivot 0.5 give 0 - 100 - 20 = -120.
    target.y = (element->VerticalSpeed() * c.y) - targets_.places[index] - (height * (1.0F - child.Pivot().y));
    if (element->Restriction() == SpringLayoutElement::CLAMP)
        target.y = Engine::Math::Clamp(target.y, element->MinValue(), element->MaxValue());
    return target;
}

float SpringVerticalLayoutGroup::Lag(std::size_t index) const {
    const SpringLayoutElement* element = ElementOf(index);
    return element != nullptr ? element->StrengthDeltaPosition() : 0.0F;
}

void SpringVerticalLayoutGroup::Moved(std::size_t index) {
    if (SpringLayoutElement* element = ElementOf(index)) element->UpdatePosition();
}

void SpringVerticalLayoutGroup::Placed(int index, Engine::UI::RectTransform& child) {
    if (index >= 0 && static_cast<std::size_t>(index) < springElements_.size())
        springElements_[static_cast<std::size_t>(index)] = child.GetObject().GetBehaviour<SpringLayoutElement>();
}
