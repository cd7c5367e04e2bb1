/*
 * Places a rectangle inside its parent's from anchors, pivot and size delta, and keeps the result
 * until one of its inputs changes. The anchored position is not stored: it is the transform's
 * local position less a cached reference point, so moving the transform directly moves it too.
 * Setters read it first, change their field and hand it to Apply, which moves the transform and,
 * if the rectangle changed, tells the listeners on the object and then the child rectangles, which
 * do the same in turn. A new parent is the exception: there the pose stays and the anchored
 * position gives way.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/layout/Layout.h"

#include <glm/common.hpp>

namespace Engine::UI {
namespace {

// The outcome of one placement, not yet written to the transform.
struct Placement {
    // The point between the anchors, in the parent's space, from which the anchored position is
    // measured.
    glm::vec2 reference;
    // Relative to the object's own pivot, so moving the object leaves it unchanged.
    Rect rect;
};

// For a parent from (-100, -50) of size 200 by 100, anchors (0, 0) and (1, 1), a centred pivot and
// a size delta of (-20, -20), the size is 180 by 80, the reference (0, 0) and the rectangle starts
// at (-90, -40).
Placement PlaceIn(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta) {
    const glm::vec2 low = parent.At(anchorMin);
    const glm::vec2 high = parent.At(anchorMax);
    const glm::vec2 size = ((anchorMax - anchorMin) * parent.Size()) + sizeDelta;
    return {glm::mix(low, high, pivot), Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
}

int Index(RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? 0 : 1;
}

} // namespace

// The cached placement is copied too, so the copy measures its anchored position from the same
// reference before it has a parent of its own.
RectTransform::RectTransform(const RectTransform& other)
    : Behaviour(other), anchorMin_(other.anchorMin_), anchorMax_(other.anchorMax_), pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_), reference_(other.reference_), rect_(other.rect_), placed_(other.placed_) {
}

RectTransform& RectTransform::Of(Object& object) {
    if (auto* found = object.GetBehaviour<RectTransform>()) return *found;
    return object.AddBehaviour<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    const Object* parent = GetObject().Parent();
    return parent ? parent->GetBehaviour<RectTransform>() : nullptr;
}

// Fills the cache on first use without moving the transform. Asking the parent for its rectangle
// places the ancestors first; without a parent rect transform, an empty rectangle at the origin
// stands in.
void RectTransform::EnsurePlaced() const {
    if (placed_) return;
    const RectTransform* parent = ParentRect();
    const Placement placement =
        PlaceIn(parent ? parent->GetRect() : Rect{}, anchorMin_, anchorMax_, pivot_, sizeDelta_);
    reference_ = placement.reference;
    rect_ = placement.rect;
    placed_ = true;
}

// Expects the old placement to be cached before a field changes, which the setters ensure by
// reading AnchoredPosition first. Otherwise EnsurePlaced would already use the new values, the
// rectangles would compare equal and nobody would be told.
void RectTransform::Apply(glm::vec2 anchoredPosition) {
    EnsurePlaced();
    const RectTransform* parent = ParentRect();
    const Placement placement =
        PlaceIn(parent ? parent->GetRect() : Rect{}, anchorMin_, anchorMax_, pivot_, sizeDelta_);
    reference_ = placement.reference;
    Transform& transform = GetTransform();
    const glm::vec3 local = transform.LocalPosition();
    const glm::vec2 position = placement.reference + anchoredPosition;
    if (position.x != local.x || position.y != local.y) transform.SetLocalPosition({position, local.z});
    if (placement.rect == rect_) return;
    rect_ = placement.rect;
    // A change of size can leave the local position as it was, so the transform is marked here
    // explicitly.
    transform.MarkChanged();
    TellDimensionsChanged();
}

void RectTransform::TellDimensionsChanged() {
    // A listener may destroy this object or change its behaviours. The handle is therefore checked
    // before each step, and the loops go by index rather than by iterators that a change could
    // invalidate.
    Handle<RectTransform> self(this);
    Object& object = GetObject();
    const auto& behaviours = object.Behaviours();
    for (std::size_t i = 0; self && i < behaviours.size(); ++i) {
        Behaviour& behaviour = *behaviours[i];
        if (!behaviour.IsActiveAndEnabled()) continue;
        if (auto* listener = BehaviourCast<RectTransformListener>(&behaviour))
            listener->OnRectTransformDimensionsChange();
    }
    // Children keep their anchored positions against the new rectangle.
    const auto& children = object.Children();
    for (std::size_t i = 0; self && i < children.size(); ++i) {
        if (auto* child = children[i]->GetBehaviour<RectTransform>()) child->Apply(child->AnchoredPosition());
    }
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    if (anchor == anchorMin_) return;
    const glm::vec2 position = AnchoredPosition();
    anchorMin_ = anchor;
    Apply(position);
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    if (anchor == anchorMax_) return;
    const glm::vec2 position = AnchoredPosition();
    anchorMax_ = anchor;
    Apply(position);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // The anchored position is held, not the place on screen: in a parent spanning 0 to 200,
    // moving both anchors from 0 to 1 takes an object at anchored x 10 from local x 10 to 210.
    const glm::vec2 position = AnchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    Apply(position);
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    if (pivot == pivot_) return;
    const glm::vec2 position = AnchoredPosition();
    pivot_ = pivot;
    Apply(position);
}

glm::vec2 RectTransform::AnchoredPosition() const {
    EnsurePlaced();
    return glm::vec2(GetTransform().LocalPosition()) - reference_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    Apply(position);
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    if (size == sizeDelta_) return;
    const glm::vec2 position = AnchoredPosition();
    sizeDelta_ = size;
    Apply(position);
}

// Distance of the lower-left corner from the lower anchor; the anchors' spread cancels out,
// leaving only the size delta's share below the pivot.
glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - (sizeDelta_ * pivot_);
}

glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + (sizeDelta_ * (glm::vec2(1.0F) - pivot_));
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 change = offset - OffsetMin();
    // Moves the lower-left corner and holds the upper-right one. With size delta 100, pivot 0.5
    // and position 0, going from -50 to -30 gives position 10 and size delta 80, so the upper
    // offset stays 50.
    const glm::vec2 position = AnchoredPosition() + (change * (glm::vec2(1.0F) - pivot_));
    sizeDelta_ -= change;
    Apply(position);
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - OffsetMax();
    // The mirror case: the pivot's share of the growth goes into the position, so the lower-left
    // corner stays put.
    const glm::vec2 position = AnchoredPosition() + (change * pivot_);
    sizeDelta_ += change;
    Apply(position);
}

const Rect& RectTransform::GetRect() const {
    EnsurePlaced();
    return rect_;
}

// In order: lower left, upper left, upper right, lower right. WorldCorners keeps this order.
std::array<glm::vec3, 4> RectTransform::LocalCorners() const {
    const Rect& rect = GetRect();
    const glm::vec2 min = rect.Min();
    const glm::vec2 max = rect.Max();
    return {glm::vec3(min.x, min.y, 0), glm::vec3(min.x, max.y, 0), glm::vec3(max.x, max.y, 0),
            glm::vec3(max.x, min.y, 0)};
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    auto corners = LocalCorners();
    for (auto& corner : corners)
        corner = GetTransform().TransformPoint(corner);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent ? parent->GetRect().Size() : glm::vec2(0.0F);
    const int i = Index(axis);
    glm::vec2 delta = sizeDelta_;
    // The anchors' spread already gives part of the size: in a parent 200 wide with anchors 0.25
    // and 0.75, a width of 150 needs a delta of 50.
    delta[i] = size - (parentSize[i] * (anchorMax_[i] - anchorMin_[i]));
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool far = edge == Edge::Top || edge == Edge::Right;
    const float anchor = far ? 1.0F : 0.0F;
    glm::vec2 position = AnchoredPosition();
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // The position is that of the pivot, seen from the chosen edge. Inset 10, size 40 and pivot
    // 0.5 give 30 from a near edge and -30 from a far one. The other axis is left alone.
    position[i] = far ? -inset - (size * (1.0F - pivot_[i])) : inset + (size * pivot_[i]);
    Apply(position);
}

bool RectTransform::HasChanged() const {
    return GetTransform().HasChanged();
}

void RectTransform::SetHasChanged(bool changed) {
    GetTransform().SetHasChanged(changed);
}

void RectTransform::Awake() {
    // Children made before this rect transform was added measure from it from now on.
    const auto& children = GetObject().Children();
    // A child already placed keeps its anchored position and so moves with the new reference; one
    // not yet placed is measured first and stays where it is.
    for (const auto& child : children) {
        if (auto* rect = child->GetBehaviour<RectTransform>()) rect->Apply(rect->AnchoredPosition());
    }
}

void RectTransform::OnEnable() {
    Layout::MarkForRebuild(*this);
}

void RectTransform::OnDisable() {
    if (CanvasUpdater::Exists()) Layout::MarkForRebuild(*this);
}

void RectTransform::OnTransformParentChanged() {
    // The object kept its pose; its anchored position and size are measured against the new parent.
    const Rect before = rect_;
    const bool wasPlaced = placed_;
    // Only the cache is dropped. Going through Apply with the old anchored position would move the
    // object.
    placed_ = false;
    EnsurePlaced();
    // If it was never placed, there is no earlier rectangle to compare with, so nobody is told.
    if (wasPlaced && before != rect_) {
        GetTransform().MarkChanged();
        TellDimensionsChanged();
    }
}

void RectTransform::OnTransformChildrenChanged() {
    if (Canvas* canvas = GetObject().GetBehaviourInParent<Canvas>())
        canvas->DrawOwner().MarkChildrenChanged(GetObject());
}

} // namespace Engine::UI
