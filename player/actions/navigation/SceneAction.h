#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Fires "Start" whenever the player switches to its scene ("scene"), or to any scene without one. Starting it
// does nothing: only the switch fires it, so "autostart" has no effect.
class SceneAction : public BaseAction {
public:
    std::int32_t sceneId = -1;

    void Initialize(const DataTree::Map& data) override;
    void Start() override {}
    void OnSceneChange(const Scene& target);
};

} // namespace BookPlayer::Actions
