#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutSource.h"

namespace Engine::UI {

// A behaviour that sizes or places rectangles: the base of layout groups and size fitters. It marks its layout
// for rebuilding when it is enabled or disabled, when its own rectangle changes size, and when a setting changes
// (SetProperty), and rebuilds the tree it roots when the layout phase asks it to.
class LayoutDriver : public Behaviour, public LayoutController, public LayoutRebuilder, public RectTransformListener {
public:
    // Sizes its own object (a size fitter) rather than its children; such drivers run first on an object.
    [[nodiscard]] virtual bool ControlsSelf() const { return false; }

    [[nodiscard]] RectTransform& Rect() const;

    void RebuildLayout() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

protected:
    LayoutDriver() = default;
    LayoutDriver(const LayoutDriver& other) : Behaviour(other), LayoutController(other), LayoutRebuilder(other) {}

    void SetDirty();
    // Sets a setting and marks the layout when the value changed.
    template <typename T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
};

} // namespace Engine::UI
