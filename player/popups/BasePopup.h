#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/data/Value.h"

#include <optional>
#include <string>

namespace BookPlayer {
class Scene;
}

namespace BookPlayer::Popups {

// A mini-game on a popup scene's object, driven by the scene: Initialize once when the scene is built (register
// assets), Reset and PreparePlaying before each showing (build the board), StartPlaying once shown, StopPlaying
// when hidden, UpdateRenderOrder whenever the scene's renderer sorting order changes. The base does nothing in
// them; a won game calls PopupComplete.
class BasePopup : public Engine::Behaviour {
public:
    // The render-order number of popup scenes: they sort at this times 1,000,000.
    static constexpr int POPUP_RENDER_ORDER = 6;

    // The popup scene that owns it; set right after it is added.
    Engine::Handle<Scene> scene;

    virtual void Initialize() {}
    virtual void Reset() {}
    virtual void PreparePlaying() {}
    virtual void StartPlaying() {}
    virtual void StopPlaying() {}
    virtual void UpdateRenderOrder(int /*sortingOrder*/) {}

protected:
    // The win: the first active custom completion of the scene takes it and the popup stays open; without one the
    // player hides the popup as completed, which completes the popup action that opened it.
    virtual void PopupComplete();
    // The asset key of a sound or picture of the scene data: a string, or the current locale's non-empty entry of
    // a locale map, else its "default" entry.
    [[nodiscard]] std::optional<std::string> GetAudioKey(const DataTree::Value* value) const;
};

} // namespace BookPlayer::Popups
