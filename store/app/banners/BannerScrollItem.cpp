/*
 * Moves one page and turns pointer events into calls to the carousel. OnBeginDrag chooses between
 * the enclosing scroll view and the carousel, and OnDrag and OnEndDrag keep to that choice for the
 * rest of the drag. In a drag of its own the page does not move itself: it reports offsets, and
 * the carousel moves all its pages together. Every way of moving stops the page's tween first, so
 * that a running snap cannot overwrite the new position.
 */
#include "store/app/banners/BannerScrollItem.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectUtility.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tweens.h"
#include "store/app/buttons/CustomButton.h"

#include <cmath>

namespace BookStore::UI {

int BannerScrollItem::Number() const {
    // Without a pitch every page counts as slot 0, which avoids a division by zero. With a pitch
    // of 1500, an x of -1400 gives -0.93 and so slot -1.
    if (pageSize == 0) return 0;
    return Engine::Math::RoundToInt(Rect().AnchoredPosition().x / static_cast<float>(pageSize));
}

Engine::UI::RectTransform& BannerScrollItem::Rect() const {
    return Engine::UI::RectTransform::Of(GetObject());
}

void BannerScrollItem::StopTween() {
    if (tween) tween->Stop();
    tween = nullptr;
}

// Works on the world position because the drag offsets are differences of world points from
// GetDraggedPosition.
void BannerScrollItem::Move(float deltaX) {
    StopTween();
    Engine::Transform& transform = GetTransform();
    glm::vec3 position = transform.Position();
    position.x += deltaX;
    transform.SetPosition(position);
}

void BannerScrollItem::MoveAnchoredPosition(float deltaX, float time) {
    StopTween();
    const float from = Rect().AnchoredPosition().x;
    tween = Tween::Value(time, 0)
                ->From(from)
                ->To(from + deltaX)
                ->OnUpdate([self = Engine::Handle<BannerScrollItem>(this)](float x) {
                    // Writes absolute positions and puts y at 0, unlike the overload without a
                    // time, which adds to x and keeps y.
                    if (self) self->Rect().SetAnchoredPosition({x, 0});
                })
                ->Target(this)
                ->Start();
}

void BannerScrollItem::MoveAnchoredPosition(float deltaX) {
    StopTween();
    Engine::UI::RectTransform& rect = Rect();
    const glm::vec2 position = rect.AnchoredPosition();
    rect.SetAnchoredPosition({position.x + deltaX, position.y});
}

void BannerScrollItem::MoveTo(float x, float y) {
    StopTween();
    Rect().SetAnchoredPosition({x, y});
}

glm::vec3 BannerScrollItem::GetDraggedPosition(const Engine::PointerEventData& data) {
    if (dragOnSurfaces) {
        if (Engine::Object* over = data.currentRaycast.object.Get()) {
            if (auto* rect = over->GetBehaviour<Engine::UI::RectTransform>()) m_DraggingPlane = rect;
        }
    }
    // Until a rectangle has been hit, or with dragOnSurfaces off from the start, the page's own
    // rectangle is the plane.
    const Engine::UI::RectTransform* plane = m_DraggingPlane ? m_DraggingPlane.Get() : &Rect();
    glm::vec2 local{0};
    if (!Engine::UI::RectUtility::ScreenPointToLocalPoint(*plane, data.position, data.PressCamera(), local))
        return glm::vec3(0);
    return plane->GetTransform().TransformPoint(glm::vec3(local, 0));
}

void BannerScrollItem::SetDelta() {
    if (moveAction) moveAction(*this, curPos.x - lastPos.x);
}

void BannerScrollItem::OnPotentialDrag(Engine::PointerEventData& data) {
    // The direction is not known yet, so the scroll view hears of every potential drag.
    if (parentScroll) parentScroll->OnPotentialDrag(data);
}

void BannerScrollItem::OnBeginDrag(Engine::PointerEventData& data) {
    // Comes before the choice of receiver, so the button is off during a drag handed to the scroll
    // view too; OnEndDrag turns it on again before its own branch.
    if (customButton) customButton->SetEnabled(false);
    if (parentScroll) {
        const glm::vec2 moved = data.position - data.pressPosition;
        // A tie goes to the scroll view: an offset of (30, -30) scrolls the shelf, while (40, 30)
        // drags the banners.
        useParent = std::abs(moved.x) <= std::abs(moved.y);
        if (useParent) {
            parentScroll->OnBeginDrag(data);
            return;
        }
    }
    const glm::vec3 position = GetDraggedPosition(data);
    // All three start at the same point, so the first step is not measured from the end of an
    // earlier drag.
    lastPos = curPos = beginPos = position;
    startTime = Engine::Time::Now();
    if (dragBeginAction) dragBeginAction(*this);
}

void BannerScrollItem::OnDrag(Engine::PointerEventData& data) {
    if (useParent && parentScroll) {
        parentScroll->OnDrag(data);
        return;
    }
    lastPos = curPos;
    curPos = GetDraggedPosition(data);
    SetDelta();
}

void BannerScrollItem::OnEndDrag(Engine::PointerEventData& data) {
    if (customButton) customButton->SetEnabled(true);
    if (useParent && parentScroll) {
        parentScroll->OnEndDrag(data);
        return;
    }
    lastPos = curPos;
    curPos = endPos = GetDraggedPosition(data);
    endTime = Engine::Time::Now();
    // The last offset is passed on before the drag is judged, so that the snap or the turn starts
    // from where the finger left the strip.
    SetDelta();
    const float distance = endPos.x - beginPos.x;
    // With the default limits, 30 units in 0.08 seconds is a flick; 80 units in that time, or 30
    // units in 0.3 seconds, ends as a plain drag and snaps.
    if (endTime - startTime < swipeTime && std::abs(distance) < swipeDelta) {
        if (swipeAction) swipeAction(*this, distance);
    } else if (dragEndAction) {
        dragEndAction(*this);
    }
}

void BannerScrollItem::OnEnable() {
    // Looked up afresh at each enabling, so a page put under another parent while off finds its
    // new scroll view. The nearest one above wins.
    parentScroll = {};
    for (Engine::Object* up = GetObject().Parent(); up != nullptr; up = up->Parent()) {
        if (auto* scroll = up->GetBehaviour<CustomScrollRect>()) {
            parentScroll = scroll;
            break;
        }
    }
}

void BannerScrollItem::OnDisable() {
    StopTween();
}

void BannerScrollItem::Update() {
    Engine::UI::RectTransform& rect = Rect();
    const glm::vec2 current(rect.GetRect().width, rect.GetRect().height);
    if (current == size) return;
    rect.SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Horizontal, size.x);
    rect.SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Vertical, size.y);
}

} // namespace BookStore::UI
