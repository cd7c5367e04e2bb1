#pragma once

#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/RawImage.h"

namespace BookPlayer {
class Player;
class Scene;
} // namespace BookPlayer

namespace BookPlayer::UI {

// A button of the HUD's row that opens a popup of the book again. Its picture is a sheet of 2 x 2 looks: the left
// column idle, the right one while a finger holds it; the upper row until its popup was completed, the lower one
// after. It opens its popup only once the popup was shown on the page; until then it is drawn half transparent.
class PopupButton : public Engine::UI::RawImage,
                    public Engine::PointerDownHandler,
                    public Engine::PointerUpHandler,
                    public Engine::PointerEnterHandler,
                    public Engine::PointerExitHandler,
                    public Engine::PointerClickHandler {
public:
    static constexpr float DISABLED_ALPHA = 0.5f;

    Engine::Handle<Player> player;
    Engine::Handle<Scene> popup;
    bool hovered = false;
    bool pressed = false;

    [[nodiscard]] bool Passed() const { return passed_; }
    void SetPassed(bool value) { passed_ = value; }
    [[nodiscard]] bool Disabled() const { return disabled_; }
    void SetDisabled(bool value) { disabled_ = value; }

    // Shows the quarter of the sheet and the transparency that the state asks for.
    void UpdateState();

    void Start() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerEnter(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    bool passed_ = false;
    bool disabled_ = false;
};

} // namespace BookPlayer::UI
