#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Goes to the scene with the id "scene" as soon as the player is free: a popup scene opens over the page, any
// other is switched to; with no such scene, the next page. The wait belongs to the player, so it outlives the
// page that started it. It fires nothing.
class ChangeSceneAction : public BaseAction {
public:
    std::int32_t sceneId = -1;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
};

} // namespace BookPlayer::Actions
