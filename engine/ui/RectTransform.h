#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Rect.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace Engine::UI {

// Told when the rectangle of its object's rect transform changes size or pivot.
class RectTransformListener {
public:
    virtual void OnRectTransformDimensionsChange() = 0;

protected:
    ~RectTransformListener() = default;
};

// The rectangle of a UI object, placed within the rectangle of its parent. The anchors are fractions of the parent's
// rectangle (min lower left, max upper right); the pivot, a fraction of this rectangle, is the object's origin. Its
// size is the anchors' span of the parent plus the size delta; the anchored position is the pivot's offset from the
// point of the anchors' span at the pivot's fractions. Units are those of the parent's local space.
//
// It drives the object's Transform rather than replacing it: the local position's x and y follow from the anchored
// position and are kept when the parent's rectangle changes, and moving the Transform moves the anchored position.
// Rotation and scale stay the Transform's. A rectangle that changes marks the Transform changed, which marks every
// descendant, so the Transform's changed mark follows ancestors for rectangles too. An object without a rect
// transform parent (a root, a canvas's object) has a parent rectangle of size zero at its origin.
class RectTransform : public Behaviour {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform& other);
    RectTransform& operator=(const RectTransform&) = delete;

    // The object's rect transform, added when it has none.
    static RectTransform& Of(Object& object);

    [[nodiscard]] glm::vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 anchor);
    [[nodiscard]] glm::vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    [[nodiscard]] glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot);
    [[nodiscard]] glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    [[nodiscard]] glm::vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 size);
    // The lower-left and upper-right corners' offsets from their anchors.
    [[nodiscard]] glm::vec2 OffsetMin() const;
    void SetOffsetMin(glm::vec2 offset);
    [[nodiscard]] glm::vec2 OffsetMax() const;
    void SetOffsetMax(glm::vec2 offset);

    // In local space: the origin is the pivot.
    [[nodiscard]] const Rect& GetRect() const;
    // Lower left, upper left, upper right, lower right.
    [[nodiscard]] std::array<glm::vec3, 4> LocalCorners() const;
    [[nodiscard]] std::array<glm::vec3, 4> WorldCorners() const;

    // Makes the rectangle that long along the axis without moving its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends of the axis to one edge of the parent and places the rectangle `inset` from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The Transform's changed mark (see above).
    [[nodiscard]] bool HasChanged() const;
    void SetHasChanged(bool changed);

    // The parent's rect transform, or null.
    [[nodiscard]] RectTransform* ParentRect() const;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
    void Awake() override;
    // Shown or hidden, it joins or leaves its parent's layout.
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;

private:
    // Recomputes the rectangle and local position from the parent, keeping the anchored position given.
    void Apply(glm::vec2 anchoredPosition);
    void EnsurePlaced() const;
    void TellDimensionsChanged();

    glm::vec2 anchorMin_{0.5F};
    glm::vec2 anchorMax_{0.5F};
    glm::vec2 pivot_{0.5F};
    glm::vec2 sizeDelta_{100.0F};
    // Where the anchored position is measured from, in the parent's local space, as last computed.
    mutable glm::vec2 reference_{0.0F};
    mutable Rect rect_;
    mutable bool placed_ = false;
};

} // namespace Engine::UI
