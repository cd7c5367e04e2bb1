/*
 * Finds which rectangle a change affects, queues its rebuild and carries the rebuild out.
 * MarkForRebuild climbs to the layout root and hands one of its drivers to the CanvasUpdater.
 * Rebuild then runs each axis in turn, gathering sizes from the leaves up and applying them from
 * the root down. Groups and fitters read sizes back through the static getters, which settle
 * competing sources by priority. While a rebuild runs, its root is remembered so that marks
 * resolving to it are dropped.
 */
#include "engine/ui/layout/Layout.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/layout/LayoutDriver.h"

#include <algorithm>
#include <climits>

namespace Engine::UI {
namespace {

using Getter = float (LayoutSource::*)() const;

// The root being rebuilt: its own rectangles change while it runs, which needs no second rebuild.
const RectTransform* rebuilding = nullptr;

// A group is an active driver that arranges children; a size fitter doesn't count, so it doesn't
// extend the chain of layout roots.
bool IsGroup(const Behaviour& behaviour) {
    const auto* driver = BehaviourCast<const LayoutDriver>(&behaviour);
    return driver != nullptr && behaviour.IsActiveAndEnabled() && !driver->ControlsSelf();
}

bool HasGroup(const Object& object) {
    return std::ranges::any_of(object.Behaviours(), [](const auto& behaviour) { return IsGroup(*behaviour); });
}

// Takes a group or a fitter, whichever comes first and is active.
LayoutDriver* FirstDriver(const Object& object) {
    for (const auto& behaviour : object.Behaviours()) {
        if (auto* driver = BehaviourCast<LayoutDriver>(behaviour.get()); driver && driver->IsActiveAndEnabled())
            return driver;
    }
    return nullptr;
}

// The highest priority wins and equal priorities take the larger value. Negative values are
// skipped before ranking: 120 at priority 0 against 80 at priority 1 gives 80, but against -1 at
// priority 1 it stays 120.
float Property(const RectTransform& rect, Getter get, float fallback) {
    float best = fallback;
    int priority = INT_MIN;
    for (const auto& behaviour : rect.GetObject().Behaviours()) {
        const auto* source = BehaviourCast<const LayoutSource>(behaviour.get());
        if (source == nullptr || !behaviour->IsActiveAndEnabled()) continue;
        const float value = (source->*get)();
        if (value < 0) continue;
        const int rank = source->LayoutPriority();
        if (rank > priority) {
            best = value;
            priority = rank;
        } else if (rank == priority) {
            best = std::max(best, value);
        }
    }
    return best;
}

// Inputs: children before parents, descending only through objects that lay out their children.
void CalculateInputs(RectTransform& rect, Layout::Axis axis) {
    Object& object = rect.GetObject();
    if (!object.ActiveInHierarchy()) return;
    if (HasGroup(object)) {
        for (const auto& child : object.Children()) {
            if (auto* childRect = child->GetBehaviour<RectTransform>()) CalculateInputs(*childRect, axis);
        }
    }
    // The object's own sources come after its children, since a group's totals are built from the
    // children's sizes.
    for (const auto& behaviour : object.Behaviours()) {
        auto* source = BehaviourCast<LayoutSource>(behaviour.get());
        if (source == nullptr || !behaviour->IsActiveAndEnabled()) continue;
        if (axis == Layout::Axis::Horizontal) {
            source->CalculateLayoutInputHorizontal();
        } else {
            source->CalculateLayoutInputVertical();
        }
    }
}

void Control(LayoutDriver& driver, Layout::Axis axis) {
    if (axis == Layout::Axis::Horizontal) {
        driver.SetLayoutHorizontal();
    } else {
        driver.SetLayoutVertical();
    }
}

// Sizes and places: parents before children, size fitters before groups on one object. A handle per driver, since
// a callback of a placed child may destroy things.
void ApplyControllers(RectTransform& rect, Layout::Axis axis) {
    Object& object = rect.GetObject();
    if (!object.ActiveInHierarchy() || FirstDriver(object) == nullptr) return;
    // Two sweeps: a fitter first sets the object's own size, then the groups divide that size
    // among the children.
    for (const bool selfFirst : {true, false}) {
        const auto& behaviours = object.Behaviours();
        for (std::size_t i = 0; i < behaviours.size(); ++i) {
            auto* driver = BehaviourCast<LayoutDriver>(behaviours[i].get());
            if (driver && driver->IsActiveAndEnabled() && driver->ControlsSelf() == selfFirst) Control(*driver, axis);
        }
    }
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (auto* childRect = children[i]->GetBehaviour<RectTransform>()) ApplyControllers(*childRect, axis);
    }
}

} // namespace

void Layout::MarkForRebuild(RectTransform& rect) {
    RectTransform* root = &rect;
    // Stops at the first ancestor that is inactive or holds no active group, even if another group
    // sits higher up.
    for (RectTransform* parent = rect.ParentRect();
         parent != nullptr && parent->GetObject().ActiveInHierarchy() && HasGroup(parent->GetObject());
         parent = parent->ParentRect())
        root = parent;
    // Applying sizes triggers dimension callbacks that mark again; without this check a rebuild
    // would queue itself.
    if (root == rebuilding) return;
    LayoutDriver* driver = FirstDriver(root->GetObject());
    // With no active driver on the root there is nothing to run, so the mark is dropped.
    if (driver == nullptr) return;
    CanvasUpdater::Current().QueueLayout(*driver);
}

void Layout::Rebuild(RectTransform& root) {
    // Kept so that a rebuild started inside another one restores the outer root when it ends.
    const RectTransform* outer = rebuilding;
    rebuilding = &root;
    // Callbacks during a step may destroy the root, so the handle is tested before each further
    // use of it.
    Handle<RectTransform> alive(&root);
    // Widths are fully applied before any height is gathered, because heights may depend on them,
    // as a flexible grid's row count does.
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        if (!alive) break;
        CalculateInputs(root, axis);
        if (!alive) break;
        ApplyControllers(root, axis);
    }
    rebuilding = outer;
}

float Layout::MinSize(const RectTransform& rect, Axis axis) {
    return Property(rect, axis == Axis::Horizontal ? &LayoutSource::MinWidth : &LayoutSource::MinHeight, 0);
}

float Layout::PreferredSize(const RectTransform& rect, Axis axis) {
    const float preferred =
        Property(rect, axis == Axis::Horizontal ? &LayoutSource::PreferredWidth : &LayoutSource::PreferredHeight, 0);
    // A minimum of 100 with a preferred size of 60 yields 100, so callers can rely on preferred
    // not being below minimum.
    return std::max(MinSize(rect, axis), preferred);
}

float Layout::FlexibleSize(const RectTransform& rect, Axis axis) {
    return Property(rect, axis == Axis::Horizontal ? &LayoutSource::FlexibleWidth : &LayoutSource::FlexibleHeight, 0);
}

bool Layout::IgnoresLayout(const RectTransform& rect) {
    // One active source asking for it is enough; priority plays no part.
    return std::ranges::any_of(rect.GetObject().Behaviours(), [](const auto& behaviour) {
        const auto* source = BehaviourCast<const LayoutSource>(behaviour.get());
        return source != nullptr && behaviour->IsActiveAndEnabled() && source->IgnoreLayout();
    });
}

} // namespace Engine::UI
