#pragma once

#include "player/actions/BaseAction.h"
#include "player/actions/spawn/InstantiateAction.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string_view>

namespace BookPlayer::Actions {

// Touches anywhere on the screen while it is active: "MouseDown" when a finger goes down (not on the HUD), "MouseUp"
// when it lifts. One finger is followed at a time.
//
// Its relations may also name Instantiate actions through the in points "Return", "Update" and "Destroy": a press
// makes a copy at the finger ("MouseDown" -> "Return"), the copy follows the finger ("MouseMove" -> "Update") and
// goes when it lifts ("MouseUp" -> "Destroy"). "MouseMove" fires only while a copy is held.
class ScreenTapAction : public BaseAction {
public:
    // Copies stand this far in front of the camera, in world units.
    static constexpr float SPAWN_DEPTH = 20.0f;

    bool isActive = false;
    bool followOnMove = false;
    // The followed touch; -1 for none.
    std::int32_t fingerId = -1;
    // The copy made by the current touch, while it is held.
    Engine::Handle<InstantiateAction::InstantiatedObject> instantiatedObject;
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
    void TouchMove();
    void TouchUp();
    void Spawn(std::string_view exitPoint);
    void RemoveHeld();
    // Where a copy goes for the last touch; none without a camera to see the page through.
    [[nodiscard]] std::optional<glm::vec3> SpawnPoint() const;
    [[nodiscard]] std::shared_ptr<InstantiateAction> SpawnerOf(const Relation& relation) const;
};

} // namespace BookPlayer::Actions
