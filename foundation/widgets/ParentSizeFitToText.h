#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutElement.h"

// Keeps a parent's layout element at least as large as the preferred size of a text,
// plus padding, on the axes
// chosen. Runs whenever the rectangle of its own object changes size.
class ParentSizeFitToText : public Engine::Behaviour, public Engine::UI::RectTransformListener {
public:
    ParentSizeFitToText() = default;
    ParentSizeFitToText(const ParentSizeFitToText& other) = default;
    ParentSizeFitToText& operator=(const ParentSizeFitToText&) = delete;

    [[nodiscard]] Engine::UI::LayoutElement* Parent() const { return parent_.Get(); }
    void SetParent(Engine::UI::LayoutElement* parent) { parent_ = parent; }
    [[nodiscard]] Engine::UI::Text* GetText() const { return text_.Get(); }
    void SetText(Engine::UI::Text* text) { text_ = text; }
    [[nodiscard]] bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    [[nodiscard]] bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
    [[nodiscard]] float VerticalPadding() const { return verticalPadding_; }
    void SetVerticalPadding(float padding) { verticalPadding_ = padding; }
    [[nodiscard]] float HorizontalPadding() const { return horizontalPadding_; }
    void SetHorizontalPadding(float padding) { horizontalPadding_ = padding; }

    void OnRectTransformDimensionsChange() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    Engine::Handle<Engine::UI::LayoutElement> parent_;
    Engine::Handle<Engine::UI::Text> text_;
    bool vertical_ = false;
    bool horizontal_ = false;
    float verticalPadding_ = 0.0F;
    float horizontalPadding_ = 0.0F;
};
