#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>
#include <glm/vec2.hpp>

namespace BookPlayer::Actions {

// Touches anywhere on the screen while it is active: "MouseDown" when a finger goes down (not on the HUD), "MouseUp"
// when it lifts. One finger is followed at a time.
//
// Its relations may also name spawning actions through the in points "Return", "Update" and "Destroy", to make an
// object at the finger, move it with the finger and remove it. This player has no spawning actions yet, so nothing
// is spawned: "MouseMove", which fires only while a spawned object is held, never fires.
class ScreenTapAction : public BaseAction {
public:
    bool isActive = false;
    // The followed touch; -1 for none.
    std::int32_t fingerId = -1;
    // Screen pixels of the last touch event.
    glm::vec2 mousePosition{0.0f};

    void Start() override;
    void StopPlaying() override { isActive = false; }
    void Update() override;

private:
    // Whether a press now would land on the HUD rather than the page.
    [[nodiscard]] bool HudPressed() const;
    void UpdateTouches();
    void UpdateMouse();
    void TouchDown();
    void TouchUp();
};

} // namespace BookPlayer::Actions
