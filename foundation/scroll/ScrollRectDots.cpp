/*
 * Tints a dot's graphic by whether its page is current; dots without one stay untouched.
 */
#include "foundation/scroll/ScrollRectDots.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

void ScrollRectDots::Highlight(Engine::Object& dot, bool active) {
    if (auto* graphic = dot.GetBehaviour<Engine::UI::Graphic>()) graphic->SetColor(active ? colorActive_ : color_);
}
