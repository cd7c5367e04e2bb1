/*
 * Turns a placement that has just been made into a tween: the child goes back to its old local
 * position and a move along one axis carries it to its new anchored one. NeedsSlide decides
 * whether that is worth a tween; both functions expect the child to have been placed already.
 */
#include "foundation/layout/AnimatedPlacement.h"

#include "engine/core/Object.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenMove.h"

#include <memory>

void SlideFrom(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, glm::vec3 before, float time) {
    // Read before the child is put back, because this is where the tween must end.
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

bool NeedsSlide(const Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, glm::vec3 before) {
    const bool horizontal = axis == Engine::UI::RectTransform::Axis::Horizontal;
    const int along = horizontal ? 0 : 1;
    if (child.GetTransform().LocalPosition()[along] != before[along]) return true;
    // Where it stands already: only a slide that carries it elsewhere along the axis is to be taken over.
    const float placed = child.AnchoredPosition()[along];
    bool elsewhere = false;
    Tween::Iterate(TweenTarget(&child.GetObject()), [&](const std::shared_ptr<Tween::Base>& tween) {
        const auto* move = dynamic_cast<const Tween::TweenMove*>(tween.get());
        // A child placed at 40 where it stood, with a running move that ends at 90, needs a new
        // slide.
        if (move && (horizontal ? move->endx : move->endy) && move->end[along] != placed) elsewhere = true;
    });
    return elsewhere;
}
