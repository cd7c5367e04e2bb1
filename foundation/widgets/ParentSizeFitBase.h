#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutElement.h"

#include <glm/vec2.hpp>
#include <optional>

// What the two parent-size keepers share: the parent's layout element, the axes to fit and their padding. On each
// change of its own object's rectangle the keeper asks its subclass for the size to cover and raises the parent's
// minimum width and height to it, plus padding; without a parent or a size nothing changes.
class ParentSizeFitBase : public Engine::Behaviour, public Engine::UI::RectTransformListener {
public:
    [[nodiscard]] Engine::UI::LayoutElement* Parent() const { return parent_.Get(); }
    void SetParent(Engine::UI::LayoutElement* parent) { parent_ = parent; }
    [[nodiscard]] bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    [[nodiscard]] bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
    [[nodiscard]] float VerticalPadding() const { return verticalPadding_; }
    void SetVerticalPadding(float padding) { verticalPadding_ = padding; }
    [[nodiscard]] float HorizontalPadding() const { return horizontalPadding_; }
    void SetHorizontalPadding(float padding) { horizontalPadding_ = padding; }

    void OnRectTransformDimensionsChange() final;

protected:
    ParentSizeFitBase() = default;
    ParentSizeFitBase(const ParentSizeFitBase& other) = default;

    // The width and height the parent must hold; none when what it measures is gone.
    [[nodiscard]] virtual std::optional<glm::vec2> SizeToFit() const = 0;

private:
    Engine::Handle<Engine::UI::LayoutElement> parent_;
    bool vertical_ = false;
    bool horizontal_ = false;
    float verticalPadding_ = 0.0F;
    float horizontalPadding_ = 0.0F;
};
