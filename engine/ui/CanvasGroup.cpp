/*
 * Combines the settings of nested groups by walking from an object up through its parents at each
 * question, with no result stored. Changes travel the other way: a live group whose alpha,
 * interactable or ignore switch changes, or that moves, tells the graphics or listeners below it,
 * as does one that appears or goes.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace Engine::UI {
namespace {

// Calls visit(group) for each live group from the object up, stopping after one that ignores its parents.
template <typename Visit>
void ForEachGroup(const Object& object, Visit&& visit) {
    for (const Object* at = &object; at != nullptr; at = at->Parent()) {
        const auto* group = at->GetBehaviour<CanvasGroup>();
        // A disabled group is passed over before its ignore switch is read, so it cannot cut off
        // the groups above it.
        if (group == nullptr || !group->IsActiveAndEnabled()) continue;
        if (!visit(*group) || group->IgnoreParentGroups()) return;
    }
}

} // namespace

CanvasGroup::CanvasGroup(const CanvasGroup& other)
    : Behaviour(other), alpha_(other.alpha_), interactable_(other.interactable_),
      blocksRaycasts_(other.blocksRaycasts_), ignoreParentGroups_(other.ignoreParentGroups_) {
}

void CanvasGroup::SetAlpha(float alpha) {
    // Clamped before the comparison, so setting 1.5 on a group already at 1 tells nobody.
    alpha = std::clamp(alpha, 0.0F, 1.0F);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    if (IsActiveAndEnabled()) TellGraphics();
}

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    if (IsActiveAndEnabled()) TellListeners();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore == ignoreParentGroups_) return;
    ignoreParentGroups_ = ignore;
    if (IsActiveAndEnabled()) {
        TellGraphics();
        TellListeners();
    }
}

float CanvasGroup::AlphaOf(const Object& object) {
    float alpha = 1.0F;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        // An alpha of 0.5 within another of 0.5 gives 0.25, or 0.5 when the inner group ignores
        // its parents.
        alpha *= group.alpha_;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Object& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        // The walk ends at the first false, so true is left only when each group reached allows
        // it.
        allowed = group.interactable_;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Object& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        allowed = group.blocksRaycasts_;
        return allowed;
    });
    return allowed;
}

void CanvasGroup::OnEnable() {
    TellGraphics();
    TellListeners();
}

void CanvasGroup::OnDisable() {
    TellGraphics();
    TellListeners();
}

void CanvasGroup::OnTransformParentChanged() {
    if (!IsActiveAndEnabled()) return;
    TellGraphics();
    TellListeners();
}

void CanvasGroup::TellGraphics() {
    // The list is kept, so that a fade that sets the alpha every frame does not allocate.
    scratch_.clear();
    GetObject().GetBehavioursInChildren(scratch_);
    for (Graphic* graphic : scratch_)
        graphic->SetAlphaDirty();
    scratch_.clear();
}

void CanvasGroup::TellListeners() {
    // Listeners may not change the tree while they are told; the list is kept, as for graphics.
    listeners_.clear();
    GetObject().GetBehavioursInChildren(listeners_);
    // Nor may a listener change this group's interactable or ignore switch from here: that would
    // refill the list this loop is walking.
    for (CanvasGroupListener* listener : listeners_)
        listener->OnCanvasGroupChanged();
    listeners_.clear();
}

} // namespace Engine::UI
