#pragma once

#include "engine/core/Behaviour.h"
#include "foundation/tween/TweenBase.h"

#include <memory>

namespace BookStore::UI {

// Stars round a glowing cover that swell and shrink one after another, all driven by one looping tween of the
// sparkle's own: a shelf of hundreds of glowing books starts and stops one tween per book, not one per star. Hidden,
// the stars hold still, and shown again they go on from there.
class Sparkle final : public Engine::Behaviour {
public:
    // Seconds of one swell and shrink of a star.
    float period = 1.2F;
    float smallest = 0.3F;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Step(float phase);

    std::shared_ptr<Tween::Base> tween;
};

} // namespace BookStore::UI
