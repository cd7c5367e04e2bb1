#pragma once

#include "foundation/scroll/PageDots.h"

#include <memory>

namespace Engine::UI {
class Sprite;
}

// Page dots that show the current page by picture: each dot's image takes the active or the plain sprite.
class ScrollRectDotsSprite : public PageDots {
public:
    [[nodiscard]] const std::shared_ptr<Engine::UI::Sprite>& SpriteActive() const { return spriteActive_; }
    void SetSpriteActive(std::shared_ptr<Engine::UI::Sprite> sprite) { spriteActive_ = std::move(sprite); }
    [[nodiscard]] const std::shared_ptr<Engine::UI::Sprite>& Sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Engine::UI::Sprite> sprite) { sprite_ = std::move(sprite); }

protected:
    void Highlight(Engine::Object& dot, bool active) override;

private:
    std::shared_ptr<Engine::UI::Sprite> spriteActive_;
    std::shared_ptr<Engine::UI::Sprite> sprite_;
};
