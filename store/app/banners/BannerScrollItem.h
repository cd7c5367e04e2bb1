#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "foundation/tween/TweenBase.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

class CustomScrollRect;

namespace Engine::UI {
class RectTransform;
}

namespace BookStore::UI {

class CustomButton;

// One page of the banner carousel. It follows the finger through the carousel's callbacks, keeps the size of a
// banner whatever its layout says, and hands a drag that starts mostly upright to the scroll view around it, so
// that the shelf scrolls under a finger that happens to start on a banner. Its button is off while it is dragged,
// so that a drag never opens a banner. Positions are anchored units of the carousel; pointer positions world units.
class BannerScrollItem final : public Engine::Behaviour,
                               public Engine::PotentialDragHandler,
                               public Engine::BeginDragHandler,
                               public Engine::DragHandler,
                               public Engine::EndDragHandler {
public:
    using ItemAction = std::function<void(BannerScrollItem&)>;
    using OffsetAction = std::function<void(BannerScrollItem&, float)>;

    static constexpr glm::vec2 SIZE{1452, 512};
    // A flick: a drag shorter than both limits, in seconds and world units, turns the strip by one page.
    static constexpr float SWIPE_TIME = 0.1F;
    static constexpr float SWIPE_DELTA = 50;

    bool dragOnSurfaces = true;
    glm::vec2 size = SIZE;
    // Set by the carousel: a drag step with its x offset, the drag's start and end, and a flick with its distance.
    OffsetAction moveAction;
    ItemAction dragBeginAction;
    ItemAction dragEndAction;
    OffsetAction swipeAction;
    float swipeTime = SWIPE_TIME;
    float swipeDelta = SWIPE_DELTA;
    Engine::Handle<CustomButton> customButton;
    // The carousel's page pitch, in anchored units.
    int pageSize = 0;

    // The page's slot: its anchored x in pitches, rounded half to even.
    [[nodiscard]] int Number() const;

    // Each of these stops the page's own snap first.
    void Move(float deltaX);
    void MoveAnchoredPosition(float deltaX, float time);
    void MoveAnchoredPosition(float deltaX);
    void MoveTo(float x, float y);

    // The pointer in the plane of the rectangle it is over (the last one, when over none), in world units;
    // the origin when it meets no plane.
    [[nodiscard]] glm::vec3 GetDraggedPosition(const Engine::PointerEventData& data);
    void SetDelta();

    void OnPotentialDrag(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    [[nodiscard]] Engine::UI::RectTransform& Rect() const;
    void StopTween();

    Engine::Handle<Engine::UI::RectTransform> m_DraggingPlane;
    glm::vec3 lastPos{0};
    glm::vec3 curPos{0};
    glm::vec3 beginPos{0};
    glm::vec3 endPos{0};
    std::shared_ptr<Tween::Base> tween;
    double startTime = 0;
    double endTime = 0;
    // The current drag belongs to the parent scroll view.
    bool useParent = false;
    Engine::Handle<CustomScrollRect> parentScroll;
};

} // namespace BookStore::UI
