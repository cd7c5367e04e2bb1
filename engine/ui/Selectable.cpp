/*
 * Boils a control's switch, canvas groups, pointer flags and selection down to one state, and
 * shows it on the target graphic as a tint or a sprite. Setters and event handlers change those
 * inputs and then call EvaluateAndTransition, which ignores a control that is not active and
 * enabled; DoStateTransition does the showing. While swapped_ is set, baseSprite_ holds the
 * image's own sprite, which has to go back before the transition kind or the target changes.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace Engine::UI {
namespace {

// Alpha is scaled as well: a multiplier of 2 turns the default disabled alpha of 0.5 into 1.
Engine::Color Scaled(Engine::Color color, float multiplier) {
    return {color.r * multiplier, color.g * multiplier, color.b * multiplier, color.a * multiplier};
}

// What a transition shows in each state, from the values it keeps for the five.
template <typename T>
T ForState(SelectionState state, const T& normal, const T& highlighted, const T& pressed, const T& selected,
           const T& disabled) {
    switch (state) {
    case SelectionState::Highlighted:
        return highlighted;
    case SelectionState::Pressed:
        return pressed;
    case SelectionState::Selected:
        return selected;
    case SelectionState::Disabled:
        return disabled;
    case SelectionState::Normal:
        break;
    }
    return normal;
}

// The event system, when one exists: a control going away at teardown makes none.
EventSystem* ExistingEventSystem() {
    return RuntimeService<EventSystem>::Exists() ? &EventSystem::Current() : nullptr;
}

} // namespace

void Selectable::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    // A control that stops responding gives up the selection too. The switch is already off here,
    // so a state evaluated during the deselection comes out as disabled.
    if (EventSystem* events = ExistingEventSystem();
        events != nullptr && !interactable_ && events->Selected() == &GetObject())
        events->SetSelected(nullptr);
    EvaluateAndTransition();
}

void Selectable::SetTransition(UI::Transition transition) {
    if (transition == transition_) return;
    // What the old transition showed goes, so that the new one starts from the graphic as it was set.
    DoStateTransition(SelectionState::Normal, true);
    // The normal state may have left normalColor times the multiplier on the graphic, so the tint
    // is set back to white separately.
    if (Graphic* graphic = target_.Get()) graphic->CrossFadeColor({1, 1, 1, 1}, 0.0F, true, true);
    transition_ = transition;
    EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    // Values outside the range move to the nearer end: a multiplier of 0.5 becomes 1, and a
    // negative fade becomes 0, an instant change.
    colors_.colorMultiplier = std::clamp(colors_.colorMultiplier, 1.0F, 5.0F);
    colors_.fadeDuration = std::max(colors_.fadeDuration, 0.0F);
    EvaluateAndTransition(true);
}

void Selectable::SetSprites(SpriteState sprites) {
    sprites_ = std::move(sprites);
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (graphic == target_.Get()) return;
    // The graphic being let go gets its white tint and, if a swapped sprite was showing, its own
    // sprite back. Both swap fields are then cleared so that its sprite cannot end up on the new
    // target.
    if (Graphic* old = target_.Get()) {
        old->CrossFadeColor({1, 1, 1, 1}, 0.0F, true, true);
        if (swapped_) {
            if (auto* image = dynamic_cast<Image*>(old)) image->SetSprite(baseSprite_);
        }
    }
    swapped_ = false;
    baseSprite_.reset();
    target_ = graphic;
    EvaluateAndTransition(true);
}

SelectionState Selectable::CurrentSelectionState() const {
    // The order of the tests is the priority. A press also selects, so a held control shows
    // pressed, and after release it shows selected even with the pointer still over it.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (IsHighlighted()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    EventSystem::Current().SetSelected(&GetObject());
}

void Selectable::Awake() {
    if (!target_) target_ = GetObject().GetBehaviour<Graphic>();
}

void Selectable::OnEnable() {
    // Group and parent changes are ignored while the control is inactive or disabled, so the
    // cached answer may be stale by now.
    RefreshGroups();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    presses_ = 0;
    pointerInside_ = false;
    if (EventSystem* events = ExistingEventSystem(); events != nullptr && events->Selected() == &GetObject())
        events->SetSelected(nullptr);
    // Cleared here as well, so that the flag does not depend on an event system existing or on a
    // deselect call.
    hasSelection_ = false;
    // Goes straight to the normal state: EvaluateAndTransition would skip a control that is not
    // active and enabled, and would show a non-interactable one as disabled. Under sprite swap
    // this puts the image's own sprite back.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::OnTransformParentChanged() {
    if (!IsActiveAndEnabled()) return;
    RefreshGroups();
    EvaluateAndTransition();
}

void Selectable::OnCanvasGroupChanged() {
    if (!IsActiveAndEnabled()) return;
    RefreshGroups();
    EvaluateAndTransition();
}

void Selectable::RefreshGroups() {
    groupsAllow_ = CanvasGroup::AllowsInteraction(GetObject());
}

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
    if (!IsInteractable()) return;
    ++presses_;
    Select();
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
    // A press ignored while the control was not interactable was never counted, yet its release
    // still lands here, so the count stops at 0.
    presses_ = std::max(presses_ - 1, 0);
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData& /*data*/) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData& /*data*/) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!IsActiveAndEnabled()) return;
    DoStateTransition(CurrentSelectionState(), instant);
}

Image* Selectable::TargetImage() const {
    // Null for an empty target as well as for a graphic that is not an image; sprite swapping then
    // does nothing.
    return dynamic_cast<Image*>(target_.Get());
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* graphic = target_.Get();
    if (graphic == nullptr) return;
    switch (transition_) {
    case UI::Transition::None:
        break;
    case UI::Transition::ColorTint: {
        const Engine::Color tint = ForState(state, colors_.normalColor, colors_.highlightedColor, colors_.pressedColor,
                                            colors_.selectedColor, colors_.disabledColor);
        graphic->CrossFadeColor(Scaled(tint, colors_.colorMultiplier), instant ? 0.0F : colors_.fadeDuration, true,
                                true);
        break;
    }
    case UI::Transition::SpriteSwap: {
        Image* image = TargetImage();
        if (image == nullptr) break;
        // The normal state shows the image's own sprite.
        const std::shared_ptr<Sprite> sprite =
            ForState(state, std::shared_ptr<Sprite>(), sprites_.highlightedSprite, sprites_.pressedSprite,
                     sprites_.selectedSprite, sprites_.disabledSprite);
        // Read only while the image shows its own sprite. Going from highlighted to pressed, a
        // second read would store the highlighted sprite as the image's own. Reading again from
        // the unswapped state picks up a sprite set on the image since.
        if (!swapped_) baseSprite_ = image->GetSprite();
        swapped_ = sprite != nullptr;
        image->SetSprite(sprite ? sprite : baseSprite_);
        break;
    }
    }
}

} // namespace Engine::UI
