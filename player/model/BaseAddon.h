#pragma once

#include "engine/core/Behaviour.h"

namespace BookPlayer {

class Scene;

// A behaviour of an add-on scene (an engine scene that a book scene asks for by name). While it is enabled it is in
// the player's add-on set and hears of every scene that is prepared for playing.
class BaseAddon : public Engine::Behaviour {
public:
    virtual void SceneInitialize(Scene& /*scene*/) {}

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace BookPlayer
