#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace Engine {
class Object;
}

namespace BookStore {

// Flies its object up to a waypoint, then lands it on an end point at half the speed, and switches itself off
// there. Positions are world positions; the object comes to the front of its siblings when it starts to land. The
// speed is in its parent's units, so that the flight takes as long on a canvas of any scale (an overlay's world
// units are pixels).
class OwlFly final : public Engine::Behaviour {
public:
    // Units of the parent a second.
    static constexpr float SPEED = 400.0F;

    Engine::Handle<Engine::Object> _endPosition;
    Engine::Handle<Engine::Object> _intermediatePosition;
    bool _isLanding = false;
    float _speed = SPEED;

    void Update() override;
};

} // namespace BookStore
