/*
 * Swaps a dot's image sprite by whether its page is current, skipping dots without an image.
 */
#include "foundation/scroll/ScrollRectDotsSprite.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

void ScrollRectDotsSprite::Highlight(Engine::Object& dot, bool active) {
    if (auto* image = dot.GetBehaviour<Engine::UI::Image>()) image->SetSprite(active ? spriteActive_ : sprite_);
}
