#pragma once

#include "engine/input/PointerHandlers.h"
#include "player/hud/HUDPanel.h"

namespace BookPlayer::Misc {

// A HUD panel whose child nodes a tap shows or hides: they fade, and with MoveFromCenter they also come out of the
// panel's centre to their own positions and go back into it.
class PanelToggle : public HUDPanel, public Engine::PointerClickHandler {
public:
    enum class Type { Fade = 0, MoveFromCenter = 1 };

    static constexpr float MOVE_SECONDS = 0.25f;
    static constexpr float FADE_SECONDS = 0.1f;

    Type type = Type::Fade;

    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool value);

    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    void SetProgress(float progress) override { SetVisible(progress >= 0.5f); }

    void OnEnable() override;
    void OnPointerClick(Engine::PointerEventData& /*data*/) override { SetVisible(!visible_); }

private:
    void SetChildrenOpacity(float opacity);

    bool visible_ = false;
};

} // namespace BookPlayer::Misc
