#pragma once

#include "engine/core/Behaviour.h"

#include <memory>
#include <vector>

namespace Engine::UI {

class Graphic;

// Told when a canvas group on its object or above it changes what it allows, appears or goes.
class CanvasGroupListener {
public:
    virtual void OnCanvasGroupChanged() = 0;

protected:
    ~CanvasGroupListener() = default;
};

// Settings for every graphic and control below it: an alpha that multiplies theirs, whether controls respond, and
// whether pointers can hit them. Groups nest: alphas multiply and a false switch wins, up to a group that ignores
// its parents. A disabled group counts as absent.
class CanvasGroup : public Behaviour {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup& other);
    CanvasGroup& operator=(const CanvasGroup&) = delete;

    // 0..1; values outside are clamped.
    [[nodiscard]] float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    [[nodiscard]] bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    [[nodiscard]] bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    [[nodiscard]] bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore);

    // What the groups on the object and above it make of it.
    [[nodiscard]] static float AlphaOf(const Object& object);
    [[nodiscard]] static bool AllowsInteraction(const Object& object);
    [[nodiscard]] static bool AllowsRaycasts(const Object& object);

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    // Tells the graphics below of a new alpha and the listeners below of any change.
    void TellGraphics();
    void TellListeners();

    float alpha_ = 1.0F;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    std::vector<Graphic*> scratch_;
    std::vector<CanvasGroupListener*> listeners_;
};

} // namespace Engine::UI
