#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/render/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <memory>

namespace Engine::UI {

class Image;
class Sprite;

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

// How a control shows its state on its target graphic.
enum class Transition : std::uint8_t { None, ColorTint, SpriteSwap };

// The tints of a colour-tint transition. They multiply the target graphic's own colour (through its tint, so that
// the colour set on the graphic stays), each times the multiplier.
struct ColorBlock {
    Engine::Color normalColor{1.0F, 1.0F, 1.0F, 1.0F};
    Engine::Color highlightedColor{0.96F, 0.96F, 0.96F, 1.0F};
    Engine::Color pressedColor{0.78F, 0.78F, 0.78F, 1.0F};
    Engine::Color selectedColor{1.0F, 1.0F, 1.0F, 1.0F};
    Engine::Color disabledColor{0.78F, 0.78F, 0.78F, 0.5F};
    float colorMultiplier = 1.0F;
    // Seconds of real time for a change of state; 0 changes at once.
    float fadeDuration = 0.1F;
};

// The pictures of a sprite-swap transition; a state without one shows the image's own sprite.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

// The base of the controls: it knows whether it responds (its own switch and the canvas groups above it), follows
// the pointer into its states (normal, highlighted while a pointer is over it, pressed while one is down on it,
// selected while the event system has it selected, disabled) and shows each state on its target graphic. While an
// input lock is held the event system sends no pointer events and ends those in progress, so a control under a
// lock falls back to normal and is not clicked. Selecting happens on a press, when the control is interactable.
class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public CanvasGroupListener {
public:
    Selectable() = default;
    Selectable(const Selectable&) = delete;
    Selectable& operator=(const Selectable&) = delete;

    [[nodiscard]] bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Its own switch, and no canvas group above that forbids interaction.
    [[nodiscard]] bool IsInteractable() const { return interactable_ && groupsAllow_; }

    [[nodiscard]] UI::Transition TransitionKind() const { return transition_; }
    void SetTransition(UI::Transition transition);
    [[nodiscard]] const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    [[nodiscard]] const SpriteState& Sprites() const { return sprites_; }
    void SetSprites(SpriteState sprites);
    // The graphic that shows the state; by default a graphic on the same object, found when it wakes.
    [[nodiscard]] Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    [[nodiscard]] SelectionState CurrentSelectionState() const;
    [[nodiscard]] bool IsPressed() const { return IsActiveAndEnabled() && IsInteractable() && presses_ > 0; }
    [[nodiscard]] bool IsHighlighted() const { return IsActiveAndEnabled() && IsInteractable() && pointerInside_; }
    [[nodiscard]] bool HasSelection() const { return hasSelection_; }
    // Makes it the event system's selected object.
    void Select();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnCanvasGroupChanged() override;

protected:
    // Shows the state on the target graphic; derived controls may add to it.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Re-shows the current state, fading unless `instant`.
    void EvaluateAndTransition(bool instant = false);

private:
    void RefreshGroups();
    [[nodiscard]] Image* TargetImage() const;

    bool interactable_ = true;
    UI::Transition transition_ = UI::Transition::ColorTint;
    ColorBlock colors_;
    SpriteState sprites_;
    Handle<Graphic> target_;
    // The image's own sprite, kept while a swapped one shows.
    std::shared_ptr<Sprite> baseSprite_;
    bool swapped_ = false;

    bool groupsAllow_ = true;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
    // Pointers down on it: each press gets its release, even when cancelled.
    int presses_ = 0;
};

} // namespace Engine::UI
