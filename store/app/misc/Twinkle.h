#pragma once

#include "engine/core/Behaviour.h"

namespace BookStore::Misc {

// Stars that swell and shrink one after another: each child of the object pulses for as long as the object is
// active, a little later than the one before it.
class Twinkle : public Engine::Behaviour {
public:
    // Seconds for one swell.
    float period = 0.6F;
    float smallest = 0.4F;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace BookStore::Misc
