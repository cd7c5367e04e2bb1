#include "foundation/layout/AnimatedPlacement.h"

#include "engine/core/Object.h"
#include "foundation/tween/TweenMove.h"

void SlideFrom(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, glm::vec3 before, float time) {
    const glm::vec2 placed = child.AnchoredPosition();
    child.GetTransform().SetLocalPosition(before);
    auto move = Tween::Move(&child.GetObject(), time, 0.0F);
    if (axis == Engine::UI::RectTransform::Axis::Horizontal) {
        move->ToX(placed.x);
    } else {
        move->ToY(placed.y);
    }
    move->Anchored();
    move->Start();
}
