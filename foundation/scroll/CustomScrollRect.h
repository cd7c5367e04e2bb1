#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "foundation/tween/Tween.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

// The app's scroll view: a view rectangle showing part of a larger content rectangle that the user drags, with
// inertia and an elastic or clamped edge. On top of plain scrolling it pages (centres the content on one of its
// children, with next, previous and go-to-page operations), scrolls by tweens, switches an axis off while the content
// fits, shows its scroll bars only while scrolling, and hands a drag that runs across its axis to the nearest
// enclosing scroll view. Positions are UI units in the view's local space; speeds units per second.
//
// Lives on the view object. While a tweened scroll runs the component is switched off (no per-frame step and no drag
// handling) and afterwards returns to the state it had before the first of the running tweens began.
class CustomScrollRect : public Engine::Behaviour,
                         public Engine::PotentialDragHandler,
                         public Engine::BeginDragHandler,
                         public Engine::DragHandler,
                         public Engine::EndDragHandler,
                         public Engine::ScrollHandler,
                         public Engine::UI::LayoutRebuilder,
                         public Engine::UI::RectTransformListener {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    // An axis-aligned box by its centre and half size, in the view's local space.
    struct Bounds {
        glm::vec3 center{0.0F};
        glm::vec3 extents{0.0F};

        [[nodiscard]] glm::vec3 Min() const { return center - extents; }
        [[nodiscard]] glm::vec3 Max() const { return center + extents; }
        [[nodiscard]] glm::vec3 Size() const { return extents * 2.0F; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    // Shorter tweened moves than this, in units, are not worth a page turn.
    static constexpr float MIN_PAGE_DISTANCE = 128.0F;
    static constexpr float PAGE_TURN_TIME = 1.0F;
    static constexpr float ADD_SCROLL_TIME = 0.25F;
    static constexpr float SCROLLBAR_SHOW_TIME = 0.05F;
    static constexpr float SCROLLBAR_HIDE_TIME = 0.1F;
    // While hiding its scroll bars, the view shows them above this speed, in units per second.
    static constexpr float SCROLLBAR_SPEED = 3.0F;

    CustomScrollRect() = default;
    CustomScrollRect(const CustomScrollRect&) = delete;
    CustomScrollRect& operator=(const CustomScrollRect&) = delete;

    // A drag of this view started, or a tweened scroll began.
    Engine::Event<> onScrollStart;
    // A drag of this view ended, or a tweened scroll ended (once per tween, also when it was stopped).
    Engine::Event<> onScrollEnd;
    // Each frame, and at each step of a tweened scroll, with the index of the child that paging aims at.
    Engine::Event<int> onCenterOnChild;
    // The normalized position, whenever the content or the bounds moved.
    Engine::Event<glm::vec2> onValueChanged;
    // The target of each ScrollTo.
    Engine::Event<glm::vec2> onScrollTo;

    [[nodiscard]] Engine::UI::RectTransform* Content() const { return content_.Get(); }
    void SetContent(Engine::UI::RectTransform* content) { content_ = content; }
    // The view rectangle; the component's own when none is set.
    [[nodiscard]] Engine::UI::RectTransform& ViewRect() const;
    void SetViewRect(Engine::UI::RectTransform* view) { viewRect_ = view; }

    // Whether the axis moves: the user may scroll it and it is not switched off because the content fits.
    [[nodiscard]] bool Horizontal() const { return horizontal_ && horizontalEnabled_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
    [[nodiscard]] bool Vertical() const { return vertical_ && verticalEnabled_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    [[nodiscard]] MovementType Movement() const { return movementType_; }
    void SetMovement(MovementType type) { movementType_ = type; }
    // Smoothing time of the elastic return, in seconds.
    [[nodiscard]] float Elasticity() const { return elasticity_; }
    void SetElasticity(float seconds) { elasticity_ = seconds; }
    [[nodiscard]] bool Inertia() const { return inertia_; }
    void SetInertia(bool inertia) { inertia_ = inertia; }
    // The fraction of its speed that the content keeps each second after a release.
    [[nodiscard]] float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
    // Kept for screens that set it; wheel scrolling is ignored, so it has no effect.
    [[nodiscard]] float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float sensitivity) { scrollSensitivity_ = sensitivity; }
    // Paging: the content settles with one of its children at the view's origin.
    [[nodiscard]] bool CenterOnChild() const { return centerOnChild_; }
    void SetCenterOnChild(bool center) { centerOnChild_ = center; }
    // An axis on which the content fits the view switches off, and a drag along it goes to the enclosing view.
    [[nodiscard]] bool DisableIfFits() const { return disableIfFits_; }
    void SetDisableIfFits(bool disable) { disableIfFits_ = disable; }
    // The scroll bars show only while the view is dragged or moving.
    [[nodiscard]] bool HideScrollBars() const { return hideScrollBars_; }
    void SetHideScrollBars(bool hide) { hideScrollBars_ = hide; }

    // Scroll bars that show the position and move the content when the user moves them; may be null.
    [[nodiscard]] Engine::UI::Scrollbar* HorizontalScrollbar() const { return horizontalScrollbar_.Get(); }
    void SetHorizontalScrollbar(Engine::UI::Scrollbar* scrollbar);
    [[nodiscard]] Engine::UI::Scrollbar* VerticalScrollbar() const { return verticalScrollbar_.Get(); }
    void SetVerticalScrollbar(Engine::UI::Scrollbar* scrollbar);
    // Whether the scroll bars' handles show; they fade in over 0.05 s and out over 0.1 s of real time.
    [[nodiscard]] bool ScrollBarsVisible() const { return scrollbarsVisible_; }
    void SetScrollBarsVisible(bool visible);

    [[nodiscard]] glm::vec2 Velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 velocity) { velocity_ = velocity; }
    void StopMovement() { velocity_ = glm::vec2(0.0F); }
    [[nodiscard]] glm::vec2 GetAnchoredPosition() const;
    // The press point of the current or last drag, in the content's local space.
    [[nodiscard]] glm::vec2 LocalPressPosition() const { return localPressPosition_; }
    [[nodiscard]] bool Dragging() const { return dragging_; }

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    [[nodiscard]] float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    [[nodiscard]] float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    [[nodiscard]] glm::vec2 NormalizedPosition();
    void SetNormalizedPosition(glm::vec2 value);

    // Moves the content's anchored position to (x, y) over `time` seconds, easing out; a running ScrollTo stops.
    std::shared_ptr<Tween::Base> ScrollTo(float x, float y, float time);
    // Moves the content by (dx, dy) over a quarter second.
    std::shared_ptr<Tween::Base> AddScroll(float dx, float dy);
    // Paging: whether a turn to the next or previous page began. Both need paging, content and a horizontal view.
    bool ScrollNext();
    bool ScrollPrevious();
    void ScrollNextAction() { ScrollNext(); }
    void ScrollPreviousAction() { ScrollPrevious(); }
    // Paging: whether the content jumped to the page of that index.
    bool ScrollTo(int page);

    // The drag protocol. Draggable items inside the view forward their drags here, and an inner view forwards to
    // its enclosing one.
    void OnPotentialDrag(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    void OnScroll(Engine::PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void RebuildLayout() override;
    void OnRectTransformDimensionsChange() override;

private:
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] bool HandsOver(glm::vec2 moved) const;
    [[nodiscard]] Engine::Camera* EventCamera(const Engine::PointerEventData& data) const;

    void UpdateBounds();
    [[nodiscard]] Bounds ContentBoundsInView();
    void AdjustForSmallContent();
    void DisableAxesThatFit();
    [[nodiscard]] glm::vec2 CalculateOffset(glm::vec2 delta) const;
    [[nodiscard]] static float RubberDelta(float overStretching, float viewSize);
    void SetContentAnchoredPosition(glm::vec2 position);
    void EnsureLayoutHasRebuilt();

    // The per-frame steps.
    void Coast(glm::vec2 offset, float deltaTime);
    void TrackDragSpeed(float deltaTime);
    void NotifyIfMoved(glm::vec2 offset);
    void UpdatePrevData();

    // Paging.
    [[nodiscard]] glm::vec2 ChildOffset();
    [[nodiscard]] float ShiftToCentre(const Engine::Object& child) const;
    [[nodiscard]] bool IsCandidate(float shift) const;
    // The active child nearest the view's origin by the paging rule among children [first, end); -1 without one.
    [[nodiscard]] int NearestChild(std::size_t first, std::size_t end) const;
    [[nodiscard]] float PageTargetY();
    bool TurnTo(std::size_t page, float time);

    [[nodiscard]] float NormalizedOnAxis(int axis);
    void SetNormalizedPosition(float value, int axis);
    void UpdateScrollbars(glm::vec2 offset);
    void ListenToScrollbars();
    void UpdateScrollbarsVisibility();

    // Tweened scrolls switch the component off while they run; the state before the first comes back after the last.
    void BeginTweenedScroll();
    void EndTweenedScroll();
    void StepTweenedScroll(glm::vec2 from, glm::vec2 to, float progress);

    bool hideScrollBars_ = false;
    bool centerOnChild_ = false;
    bool disableIfFits_ = false;
    Engine::Handle<Engine::UI::RectTransform> content_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1F;
    bool inertia_ = true;
    float decelerationRate_ = 0.135F;
    float scrollSensitivity_ = 1.0F;
    Engine::Handle<Engine::UI::Scrollbar> horizontalScrollbar_;
    Engine::Handle<Engine::UI::Scrollbar> verticalScrollbar_;
    Engine::Connection horizontalListener_;
    Engine::Connection verticalListener_;

    glm::vec2 pointerStartLocalCursor_{0.0F};
    glm::vec2 contentStartPosition_{0.0F};
    // The current drag belongs to parentScroll_.
    bool useParent_ = false;
    Engine::Handle<CustomScrollRect> parentScroll_;
    Engine::Handle<Engine::UI::RectTransform> viewRect_;
    Bounds contentBounds_;
    Bounds viewBounds_;
    glm::vec2 velocity_{0.0F};
    bool dragging_ = false;
    bool verticalEnabled_ = true;
    bool horizontalEnabled_ = true;
    glm::vec2 prevPosition_{0.0F};
    Bounds prevContentBounds_;
    Bounds prevViewBounds_;
    bool hasRebuiltLayout_ = false;
    glm::vec2 localPressPosition_{0.0F};
    std::array<glm::vec3, 4> corners_{};
    bool scrollbarsVisible_ = true;
    std::shared_ptr<Tween::Base> scrollTween_;
    int tweenedScrolls_ = 0;
    bool enabledBeforeTweens_ = true;
};
