#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace BookPlayer {

class Node;
class Scene;

// A panel of the book's HUD scene that slides or toggles. While enabled it is listed in its node's scene, which
// hides every panel when a page changes; its moves carry the tween tag "hud-panel", which the scene switch waits for.
class HUDPanel : public Engine::Behaviour {
public:
    static constexpr const char* TWEEN_TAG = "hud-panel";

    // The node whose object holds the panel; found there when not set.
    Engine::Handle<Node> node;

    virtual void Show() {}
    virtual void Hide() {}
    virtual void SetProgress(float /*progress*/) {}

    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] Scene* OwnScene();
};

} // namespace BookPlayer
