/*
 * Reads and changes the size and local place of UI rectangles. The corner setters turn a wanted
 * corner into the pivot's position, using the current pivot and size, and all place setters end in
 * SetLocal. Width and height changes go through SetSize, which moves the offsets. Set the size and
 * pivot before placing a corner, as a later change of either moves that corner.
 */
#include "store/app/widgets/RectExtensions.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace {

void SetLocal(Engine::UI::RectTransform& trans, glm::vec2 position) {
    Engine::Transform& transform = trans.GetTransform();
    transform.SetLocalPosition({position.x, position.y, transform.LocalPosition().z});
}

} // namespace

void RectExtensions::SetDefaultScale(Engine::UI::RectTransform& trans) {
    trans.GetTransform().SetLocalScale(glm::vec3(1));
}

// Both anchors get the same point, so the rectangle does not stretch with its parent.
void RectExtensions::SetPivotAndAnchors(Engine::UI::RectTransform& trans, glm::vec2 aVec) {
    trans.SetPivot(aVec);
    trans.SetAnchors(aVec, aVec);
}

glm::vec2 RectExtensions::GetSize(const Engine::UI::RectTransform& trans) {
    return trans.GetRect().Size();
}

float RectExtensions::GetWidth(const Engine::UI::RectTransform& trans) {
    return GetSize(trans).x;
}

float RectExtensions::GetHeight(const Engine::UI::RectTransform& trans) {
    return GetSize(trans).y;
}

void RectExtensions::SetPositionOfPivot(Engine::UI::RectTransform& trans, glm::vec2 newPos) {
    SetLocal(trans, newPos);
}

void RectExtensions::SetLeftBottomPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos) {
    const glm::vec2 pivot = trans.Pivot();
    // The pivot lies its own fraction of the size in from the left bottom: with pivot 0.5 and
    // width 100, a left edge at 10 puts the pivot at 60.
    SetLocal(trans, {newPos.x + pivot.x * GetWidth(trans), newPos.y + pivot.y * GetHeight(trans)});
}

void RectExtensions::SetLeftTopPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos) {
    const glm::vec2 pivot = trans.Pivot();
    SetLocal(trans, {newPos.x + pivot.x * GetWidth(trans), newPos.y - (1 - pivot.y) * GetHeight(trans)});
}

void RectExtensions::SetRightBottomPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos) {
    const glm::vec2 pivot = trans.Pivot();
    SetLocal(trans, {newPos.x - (1 - pivot.x) * GetWidth(trans), newPos.y + pivot.y * GetHeight(trans)});
}

void RectExtensions::SetRightTopPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos) {
    const glm::vec2 pivot = trans.Pivot();
    // From the right or top the rest of the fraction counts: with pivot 0.25 and width 100, a
    // right edge at 200 puts the pivot at 125.
    SetLocal(trans, {newPos.x - (1 - pivot.x) * GetWidth(trans), newPos.y - (1 - pivot.y) * GetHeight(trans)});
}

void RectExtensions::SetSize(Engine::UI::RectTransform& trans, glm::vec2 newSize) {
    const glm::vec2 change = newSize - GetSize(trans);
    const glm::vec2 pivot = trans.Pivot();
    // The change is split by the pivot: widening 100 to 140 with pivot 0.25 moves the left edge
    // out by 10 and the right by 30.
    trans.SetOffsetMin(trans.OffsetMin() - change * pivot);
    trans.SetOffsetMax(trans.OffsetMax() + change * (glm::vec2(1) - pivot));
}

void RectExtensions::SetWidth(Engine::UI::RectTransform& trans, float newSize) {
    SetSize(trans, {newSize, GetHeight(trans)});
}

void RectExtensions::SetHeight(Engine::UI::RectTransform& trans, float newSize) {
    SetSize(trans, {GetWidth(trans), newSize});
}
