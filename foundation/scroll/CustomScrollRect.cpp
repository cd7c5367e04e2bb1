#include "foundation/scroll/CustomScrollRect.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectUtility.h"
#include "foundation/tween/TweenValue.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

using Engine::UI::RectUtility;

namespace {

// Moves shorter than this (squared, in units) are no moves.
constexpr float MIN_MOVE_SQUARED = 9.99999944e-11F;
// How far an over-stretched content gives, against the view's size.
constexpr float RUBBER_STIFFNESS = 0.55F;
// The elastic return closes a gap this small, in units, in one step.
constexpr float SNAP_DISTANCE = 2.0F;
// Speeds below this, in units per second, are rest; offsets below it are none.
constexpr float REST_SPEED = 1.0F;
// How fast the speed measured while dragging follows the finger, per second.
constexpr float DRAG_SPEED_RESPONSE = 20.0F;
// Normalized positions closer than this to the current one, in units, are not applied.
constexpr float NORMALIZED_TOLERANCE = 0.01F;

// A critically damped spring toward the target that never passes it; `speed` is read and updated.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime) {
    const float omega = 2.0F / std::max(smoothTime, 1e-4F);
    const float x = omega * deltaTime;
    const float decay = 1.0F / (1.0F + x + (0.48F * x * x) + (0.235F * x * x * x));
    const float change = current - target;
    const float pull = (speed + (omega * change)) * deltaTime;
    speed = (speed - (omega * pull)) * decay;
    const float result = target + ((change + pull) * decay);
    if ((target - current > 0.0F) == (result > target)) {
        speed = 0.0F;
        return target;
    }
    return result;
}

float DistanceSquared(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d);
}

void SetHandleAlpha(Engine::UI::Scrollbar* scrollbar, float alpha, float duration) {
    const Engine::UI::RectTransform* handle = scrollbar ? scrollbar->HandleRect() : nullptr;
    auto* graphic = handle ? handle->GetObject().GetBehaviour<Engine::UI::Graphic>() : nullptr;
    if (graphic != nullptr) graphic->CrossFadeAlpha(alpha, duration, true);
}

// What the bar shows of a content of that size through a view of that size, less what an edge offset hides.
float BarSize(float viewSize, float contentSize, float offset) {
    if (contentSize <= 0.0F) return 1.0F;
    return Engine::Math::Clamp01((viewSize - std::abs(offset)) / contentSize);
}

} // namespace

Engine::UI::RectTransform& CustomScrollRect::ViewRect() const {
    if (Engine::UI::RectTransform* view = viewRect_.Get()) return *view;
    return Engine::UI::RectTransform::Of(GetObject());
}

glm::vec2 CustomScrollRect::GetAnchoredPosition() const {
    const Engine::UI::RectTransform* content = content_.Get();
    return content ? content->AnchoredPosition() : glm::vec2(0.0F);
}

bool CustomScrollRect::IsActive() const {
    return IsActiveAndEnabled() && content_;
}

Engine::Camera* CustomScrollRect::EventCamera(const Engine::PointerEventData& data) const {
    return data.PressCamera();
}

// Bounds

void CustomScrollRect::UpdateBounds() {
    const Engine::UI::Rect& view = ViewRect().GetRect();
    viewBounds_ = Bounds{glm::vec3(view.Center(), 0.0F), glm::vec3(view.Size() * 0.5F, 0.0F)};
    contentBounds_ = ContentBoundsInView();
    if (!content_) return;
    AdjustForSmallContent();
    if (disableIfFits_) DisableAxesThatFit();
}

CustomScrollRect::Bounds CustomScrollRect::ContentBoundsInView() {
    const Engine::UI::RectTransform* content = content_.Get();
    if (content == nullptr) return {};
    corners_ = content->WorldCorners();
    const glm::mat4 toView = ViewRect().GetTransform().WorldToLocal();
    glm::vec3 min(std::numeric_limits<float>::max());
    glm::vec3 max(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : corners_) {
        const glm::vec3 local = glm::vec3(toView * glm::vec4(corner, 1.0F));
        min = glm::min(min, local);
        max = glm::max(max, local);
    }
    return Bounds{(min + max) * 0.5F, (max - min) * 0.5F};
}

// Content smaller than the view counts as the view's size, placed by the content's pivot, so that it rests where
// its pivot says rather than against an edge.
void CustomScrollRect::AdjustForSmallContent() {
    const glm::vec2 pivot = content_->Pivot();
    const glm::vec3 viewSize = viewBounds_.Size();
    glm::vec3 size = contentBounds_.Size();
    glm::vec3 center = contentBounds_.center;
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewSize[axis] - size[axis];
        if (excess <= 0.0F) continue;
        center[axis] -= excess * (pivot[axis] - 0.5F);
        size[axis] = viewSize[axis];
    }
    contentBounds_ = Bounds{center, size * 0.5F};
}

void CustomScrollRect::DisableAxesThatFit() {
    verticalEnabled_ = vertical_ && viewBounds_.Size().y < contentBounds_.Size().y;
    horizontalEnabled_ = horizontal_ && viewBounds_.Size().x < contentBounds_.Size().x;
    if (!hideScrollBars_) SetScrollBarsVisible(verticalEnabled_ || horizontalEnabled_);
}

glm::vec2 CustomScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0F);
    if (movementType_ == MovementType::Unrestricted) return offset;
    const glm::vec2 viewMin(viewBounds_.Min());
    const glm::vec2 viewMax(viewBounds_.Max());
    glm::vec2 min(contentBounds_.Min());
    glm::vec2 max(contentBounds_.Max());
    if (Horizontal()) {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x) {
            offset.x = viewMin.x - min.x;
        } else if (max.x < viewMax.x) {
            offset.x = viewMax.x - max.x;
        }
    }
    if (Vertical()) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y) {
            offset.y = viewMax.y - max.y;
        } else if (min.y > viewMin.y) {
            offset.y = viewMin.y - min.y;
        }
    }
    return offset;
}

float CustomScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0F) return 0.0F;
    return (1.0F - (1.0F / ((std::abs(overStretching) * RUBBER_STIFFNESS / viewSize) + 1.0F))) * viewSize *
           Engine::Math::Sign(overStretching);
}

void CustomScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    Engine::UI::RectTransform* content = content_.Get();
    if (content == nullptr) return;
    const glm::vec2 current = content->AnchoredPosition();
    if (!Horizontal()) position.x = current.x;
    if (!Vertical()) position.y = current.y;
    if (DistanceSquared(position, current) < MIN_MOVE_SQUARED) return;
    content->SetAnchoredPosition(position);
    UpdateBounds();
}

void CustomScrollRect::EnsureLayoutHasRebuilt() {
    if (hasRebuiltLayout_) return;
    auto& updater = Engine::UI::CanvasUpdater::Current();
    if (!updater.Updating()) updater.ForceUpdate();
}

// Dragging

void CustomScrollRect::OnPotentialDrag(Engine::PointerEventData& data) {
    if (CustomScrollRect* parent = parentScroll_.Get()) parent->OnPotentialDrag(data);
    velocity_ = glm::vec2(0.0F);
}

void CustomScrollRect::OnBeginDrag(Engine::PointerEventData& data) {
    if (dragging_) return;
    CustomScrollRect* parent = parentScroll_.Get();
    useParent_ = false;
    if (!IsActive()) {
        if (parent != nullptr) {
            useParent_ = true;
            parent->OnBeginDrag(data);
        }
        return;
    }
    // The whole movement that crossed the drag threshold, which says more of the direction than its last step.
    const glm::vec2 moved = data.position - data.pressPosition;
    if (parent != nullptr) {
        useParent_ = HandsOver(moved);
        if (useParent_) {
            parent->OnBeginDrag(data);
            return;
        }
    }
    UpdateBounds();
    const Engine::Camera* camera = EventCamera(data);
    glm::vec2 cursor(0.0F);
    glm::vec2 press(0.0F);
    if (!RectUtility::ScreenPointToLocalPoint(ViewRect(), data.pressPosition, camera, cursor) ||
        !RectUtility::ScreenPointToLocalPoint(*content_, data.pressPosition, camera, press))
        return;
    pointerStartLocalCursor_ = cursor;
    contentStartPosition_ = content_->AnchoredPosition();
    dragging_ = true;
    localPressPosition_ = press;
    onScrollStart.Invoke();
}

// A view that moves on one axis hands a drag that runs across it to the enclosing view, and so does a view that moves
// on neither; a view that moves both ways keeps every drag.
bool CustomScrollRect::HandsOver(glm::vec2 moved) const {
    const bool across = std::abs(moved.x) <= std::abs(moved.y);
    if (Horizontal() && Vertical()) return false;
    if (Horizontal()) return across;
    if (Vertical()) return !across;
    return true;
}

void CustomScrollRect::OnDrag(Engine::PointerEventData& data) {
    if (useParent_) {
        if (CustomScrollRect* parent = parentScroll_.Get()) parent->OnDrag(data);
        return;
    }
    if (!dragging_ || !IsActive()) return;
    glm::vec2 cursor(0.0F);
    if (!RectUtility::ScreenPointToLocalPoint(ViewRect(), data.position, EventCamera(data), cursor)) return;
    UpdateBounds();
    glm::vec2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
    const glm::vec2 offset = CalculateOffset(position - content_->AnchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0.0F) position.x -= RubberDelta(offset.x, viewBounds_.Size().x);
        if (offset.y != 0.0F) position.y -= RubberDelta(offset.y, viewBounds_.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void CustomScrollRect::OnEndDrag(Engine::PointerEventData& data) {
    if (useParent_) {
        if (CustomScrollRect* parent = parentScroll_.Get()) parent->OnEndDrag(data);
        return;
    }
    if (!dragging_) return;
    dragging_ = false;
    onScrollEnd.Invoke();
}

void CustomScrollRect::OnScroll(Engine::PointerEventData& /*data*/) {
}

// Lifecycle

void CustomScrollRect::OnEnable() {
    Engine::Object* parent = GetObject().Parent();
    parentScroll_ = parent ? parent->GetBehaviourInParent<CustomScrollRect>() : nullptr;
    ListenToScrollbars();
    Engine::UI::CanvasUpdater::Current().QueueLayout(*this);
    if (hideScrollBars_) {
        SetHandleAlpha(horizontalScrollbar_.Get(), 0.0F, 0.0F);
        SetHandleAlpha(verticalScrollbar_.Get(), 0.0F, 0.0F);
        scrollbarsVisible_ = false;
    } else {
        scrollbarsVisible_ = true;
    }
    dragging_ = false;
}

void CustomScrollRect::OnDisable() {
    horizontalListener_.Disconnect();
    verticalListener_.Disconnect();
    hasRebuiltLayout_ = false;
}

void CustomScrollRect::RebuildLayout() {
    if (!IsActiveAndEnabled()) return;
    UpdateBounds();
    UpdateScrollbars(glm::vec2(0.0F));
    UpdatePrevData();
    hasRebuiltLayout_ = true;
}

void CustomScrollRect::OnRectTransformDimensionsChange() {
    if (IsActiveAndEnabled()) Engine::UI::CanvasUpdater::Current().QueueLayout(*this);
}

// The per-frame step

void CustomScrollRect::LateUpdate() {
    if (!content_) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float deltaTime = Engine::Time::UnscaledDeltaTime();
    const glm::vec2 offset = ChildOffset();
    if (!dragging_ &&
        (glm::dot(offset, offset) >= MIN_MOVE_SQUARED || glm::dot(velocity_, velocity_) >= MIN_MOVE_SQUARED))
        Coast(offset, deltaTime);
    TrackDragSpeed(deltaTime);
    NotifyIfMoved(offset);
    UpdateScrollbarsVisibility();
}

// Released content: springs back over the edge (or onto its page), else glides and slows down.
void CustomScrollRect::Coast(glm::vec2 offset, float deltaTime) {
    const glm::vec2 anchored = content_->AnchoredPosition();
    glm::vec2 position = anchored;
    for (int axis = 0; axis < 2; ++axis) {
        if (movementType_ == MovementType::Elastic && offset[axis] != 0.0F) {
            if (std::abs(offset[axis]) <= SNAP_DISTANCE) {
                position[axis] = anchored[axis] + offset[axis];
                velocity_[axis] = 0.0F;
                SetContentAnchoredPosition(position);
            } else {
                float speed = velocity_[axis];
                position[axis] =
                    SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, elasticity_, deltaTime);
                velocity_[axis] = speed;
            }
        } else if (inertia_) {
            velocity_[axis] *= std::pow(decelerationRate_, deltaTime);
            if (std::abs(velocity_[axis]) < REST_SPEED) velocity_[axis] = 0.0F;
            position[axis] += velocity_[axis] * deltaTime;
        } else {
            velocity_[axis] = 0.0F;
        }
    }
    if (velocity_ == glm::vec2(0.0F)) return;
    if (movementType_ == MovementType::Clamped) {
        UpdateBounds();
        position += CalculateOffset(position - content_->AnchoredPosition());
    }
    SetContentAnchoredPosition(position);
}

void CustomScrollRect::TrackDragSpeed(float deltaTime) {
    if (!dragging_ || !inertia_ || deltaTime <= 0.0F) return;
    const glm::vec2 measured = (content_->AnchoredPosition() - prevPosition_) / deltaTime;
    velocity_ += Engine::Math::Clamp01(deltaTime * DRAG_SPEED_RESPONSE) * (measured - velocity_);
}

void CustomScrollRect::NotifyIfMoved(glm::vec2 offset) {
    const glm::vec2 anchored = content_->AnchoredPosition();
    if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        DistanceSquared(anchored, prevPosition_) >= MIN_MOVE_SQUARED) {
        UpdateScrollbars(offset);
        onValueChanged.Invoke(NormalizedPosition());
        UpdatePrevData();
    }
}

void CustomScrollRect::UpdatePrevData() {
    prevPosition_ = GetAnchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

// Paging

glm::vec2 CustomScrollRect::ChildOffset() {
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0F));
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(offset[axis]) < REST_SPEED) offset[axis] = 0.0F;
    }
    if (!centerOnChild_ || !horizontal_ || !content_) return offset;
    const int best = NearestChild(0, content_->GetObject().Children().size());
    if (best < 0) return offset;
    offset.x = ShiftToCentre(*content_->GetObject().Children()[static_cast<std::size_t>(best)]);
    onCenterOnChild.Invoke(best);
    return offset;
}

// The move that brings the child's pivot to the view's origin.
float CustomScrollRect::ShiftToCentre(const Engine::Object& child) const {
    return -child.GetTransform().LocalPosition().x - contentBounds_.Min().x;
}

// At rest every page counts; a moving content settles on a page that lies in the direction it moves.
bool CustomScrollRect::IsCandidate(float shift) const {
    const float speed = velocity_.x;
    if (speed == 0.0F) return true;
    if (speed > REST_SPEED) return shift > 0.0F;
    if (speed < -REST_SPEED) return shift < 0.0F;
    return false;
}

int CustomScrollRect::NearestChild(std::size_t first, std::size_t end) const {
    const auto& children = content_->GetObject().Children();
    end = std::min(end, children.size());
    int best = -1;
    float bestShift = 0.0F;
    for (std::size_t i = first; i < end; ++i) {
        if (!children[i]->ActiveSelf()) continue;
        const float shift = ShiftToCentre(*children[i]);
        if (!IsCandidate(shift)) continue;
        if (best < 0 || std::abs(shift) < std::abs(bestShift)) {
            best = static_cast<int>(i);
            bestShift = shift;
        }
    }
    return best;
}

float CustomScrollRect::PageTargetY() {
    const float edge = CalculateOffset(glm::vec2(0.0F)).y;
    const float anchored = content_->AnchoredPosition().y;
    return std::abs(edge) < REST_SPEED ? anchored : anchored + edge;
}

bool CustomScrollRect::TurnTo(std::size_t page, float time) {
    const auto& children = content_->GetObject().Children();
    if (page >= children.size()) return false;
    const float shift = ShiftToCentre(*children[page]);
    if (std::abs(shift) <= MIN_PAGE_DISTANCE) return false;
    ScrollTo(content_->AnchoredPosition().x + shift, PageTargetY(), time);
    return true;
}

bool CustomScrollRect::ScrollNext() {
    if (!centerOnChild_ || !content_ || !horizontal_) return false;
    UpdateBounds();
    const std::size_t count = content_->GetObject().Children().size();
    if (count < 2) return false;
    const int nearest = NearestChild(0, count - 1);
    return nearest >= 0 && TurnTo(static_cast<std::size_t>(nearest) + 1, PAGE_TURN_TIME);
}

bool CustomScrollRect::ScrollPrevious() {
    if (!centerOnChild_ || !content_ || !horizontal_) return false;
    UpdateBounds();
    const int nearest = NearestChild(1, content_->GetObject().Children().size());
    return nearest >= 1 && TurnTo(static_cast<std::size_t>(nearest) - 1, PAGE_TURN_TIME);
}

bool CustomScrollRect::ScrollTo(int page) {
    if (!centerOnChild_ || !content_ || !horizontal_) return false;
    if (page < 0 || static_cast<std::size_t>(page) >= content_->GetObject().Children().size()) return false;
    UpdateBounds();
    return TurnTo(static_cast<std::size_t>(page), 0.0F);
}

// Normalized position

float CustomScrollRect::NormalizedOnAxis(int axis) {
    UpdateBounds();
    const float contentSize = contentBounds_.Size()[axis];
    const float viewSize = viewBounds_.Size()[axis];
    const float viewMin = viewBounds_.Min()[axis];
    const float contentMin = contentBounds_.Min()[axis];
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0F : 0.0F;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float CustomScrollRect::HorizontalNormalizedPosition() {
    return NormalizedOnAxis(0);
}

float CustomScrollRect::VerticalNormalizedPosition() {
    return NormalizedOnAxis(1);
}

glm::vec2 CustomScrollRect::NormalizedPosition() {
    return {NormalizedOnAxis(0), NormalizedOnAxis(1)};
}

void CustomScrollRect::SetNormalizedPosition(glm::vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void CustomScrollRect::SetNormalizedPosition(float value, int axis) {
    Engine::UI::RectTransform* content = content_.Get();
    if (content == nullptr) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    const float minPosition = viewBounds_.Min()[axis] - (value * hidden);
    Engine::Transform& transform = content->GetTransform();
    glm::vec3 local = transform.LocalPosition();
    const float target = local[axis] + minPosition - contentBounds_.Min()[axis];
    if (std::abs(local[axis] - target) <= NORMALIZED_TOLERANCE) return;
    local[axis] = target;
    transform.SetLocalPosition(local);
    UpdateBounds();
}

// Scroll bars

void CustomScrollRect::SetHorizontalScrollbar(Engine::UI::Scrollbar* scrollbar) {
    horizontalScrollbar_ = scrollbar;
    ListenToScrollbars();
}

void CustomScrollRect::SetVerticalScrollbar(Engine::UI::Scrollbar* scrollbar) {
    verticalScrollbar_ = scrollbar;
    ListenToScrollbars();
}

// Only while enabled; a connection made anew drops the old bar's listener.
void CustomScrollRect::ListenToScrollbars() {
    horizontalListener_.Disconnect();
    verticalListener_.Disconnect();
    if (!IsActiveAndEnabled()) return;
    if (Engine::UI::Scrollbar* bar = horizontalScrollbar_.Get())
        horizontalListener_ = Engine::Connection(
            bar->OnValueChanged(), Engine::Bind(this, &CustomScrollRect::SetHorizontalNormalizedPosition));
    if (Engine::UI::Scrollbar* bar = verticalScrollbar_.Get())
        verticalListener_ = Engine::Connection(bar->OnValueChanged(),
                                               Engine::Bind(this, &CustomScrollRect::SetVerticalNormalizedPosition));
}

// The bars show the position without telling it back to the view: a bar clamps to 0..1, and told back, a clamped
// value would pull an over-stretched content onto its edge.
void CustomScrollRect::UpdateScrollbars(glm::vec2 offset) {
    if (Engine::UI::Scrollbar* bar = horizontalScrollbar_.Get()) {
        bar->SetSize(BarSize(viewBounds_.Size().x, contentBounds_.Size().x, offset.x));
        bar->SetValueWithoutNotify(HorizontalNormalizedPosition());
    }
    if (Engine::UI::Scrollbar* bar = verticalScrollbar_.Get()) {
        bar->SetSize(BarSize(viewBounds_.Size().y, contentBounds_.Size().y, offset.y));
        bar->SetValueWithoutNotify(VerticalNormalizedPosition());
    }
}

void CustomScrollRect::SetScrollBarsVisible(bool visible) {
    if (visible == scrollbarsVisible_) return;
    scrollbarsVisible_ = visible;
    const float alpha = visible ? 1.0F : 0.0F;
    const float duration = visible ? SCROLLBAR_SHOW_TIME : SCROLLBAR_HIDE_TIME;
    SetHandleAlpha(horizontalScrollbar_.Get(), alpha, duration);
    SetHandleAlpha(verticalScrollbar_.Get(), alpha, duration);
}

void CustomScrollRect::UpdateScrollbarsVisibility() {
    if (!hideScrollBars_ || (!horizontalScrollbar_ && !verticalScrollbar_)) return;
    const bool moving = dragging_ || glm::dot(velocity_, velocity_) > SCROLLBAR_SPEED * SCROLLBAR_SPEED;
    SetScrollBarsVisible(moving && movementType_ != MovementType::Clamped);
}

// Tweened scrolling

std::shared_ptr<Tween::Base> CustomScrollRect::ScrollTo(float x, float y, float time) {
    if (scrollTween_) std::exchange(scrollTween_, nullptr)->Stop();
    const glm::vec2 to(x, y);
    onScrollTo.Invoke(to);
    BeginTweenedScroll();
    const glm::vec2 from = GetAnchoredPosition();
    const Engine::Handle<CustomScrollRect> self(this);
    auto tween = Tween::Value(time, 0.0F);
    tween->OnUpdate([self, from, to](float progress) {
        if (CustomScrollRect* view = self.Get()) view->StepTweenedScroll(from, to, progress);
    });
    tween->Ease(Tween::EaseType::easeOutExpo);
    // The final callback runs at a stop and twice at a natural end: the tween ends once.
    tween->OnFinal([self, mine = tween.get(), ended = false]() mutable {
        CustomScrollRect* view = self.Get();
        if (ended || view == nullptr) return;
        ended = true;
        view->EndTweenedScroll();
        if (view->scrollTween_.get() == mine) view->scrollTween_.reset();
        view->onScrollEnd.Invoke();
    });
    scrollTween_ = tween;
    tween->Start();
    return tween;
}

std::shared_ptr<Tween::Base> CustomScrollRect::AddScroll(float dx, float dy) {
    BeginTweenedScroll();
    const glm::vec2 from = GetAnchoredPosition();
    const glm::vec2 to = from + glm::vec2(dx, dy);
    const Engine::Handle<CustomScrollRect> self(this);
    auto tween = Tween::Value(ADD_SCROLL_TIME, 0.0F);
    tween->OnUpdate([self, from, to](float progress) {
        if (CustomScrollRect* view = self.Get()) view->StepTweenedScroll(from, to, progress);
    });
    tween->Ease(Tween::EaseType::easeInOutQuad);
    tween->OnFinal([self, ended = false]() mutable {
        CustomScrollRect* view = self.Get();
        if (ended || view == nullptr) return;
        ended = true;
        view->onScrollEnd.Invoke();
        view->EndTweenedScroll();
    });
    tween->Start();
    return tween;
}

void CustomScrollRect::BeginTweenedScroll() {
    if (tweenedScrolls_ == 0) enabledBeforeTweens_ = Enabled();
    ++tweenedScrolls_;
    velocity_ = glm::vec2(0.0F);
    SetEnabled(false);
    onScrollStart.Invoke();
}

void CustomScrollRect::EndTweenedScroll() {
    if (tweenedScrolls_ == 0) return;
    --tweenedScrolls_;
    if (tweenedScrolls_ == 0) SetEnabled(enabledBeforeTweens_);
}

void CustomScrollRect::StepTweenedScroll(glm::vec2 from, glm::vec2 to, float progress) {
    SetContentAnchoredPosition(from + (Engine::Math::Clamp01(progress) * (to - from)));
    UpdateScrollbars(glm::vec2(0.0F));
    UpdateBounds();
    // Paging follows the move, so that page dots keep up.
    static_cast<void>(ChildOffset());
}
