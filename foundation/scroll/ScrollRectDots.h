#pragma once

#include "engine/render/Color.h"
#include "foundation/scroll/PageDots.h"

// Page dots that show the current page by colour: each dot's graphic takes the active or the plain colour.
class ScrollRectDots : public PageDots {
public:
    [[nodiscard]] Engine::Color ColorActive() const { return colorActive_; }
    void SetColorActive(Engine::Color color) { colorActive_ = color; }
    [[nodiscard]] Engine::Color Color() const { return color_; }
    void SetColor(Engine::Color color) { color_ = color; }

protected:
    void Highlight(Engine::Object& dot, bool active) override;

private:
    Engine::Color colorActive_{1.0F, 1.0F, 1.0F, 1.0F};
    Engine::Color color_{0.7F, 0.7F, 0.7F, 0.7F};
};
