#pragma once

#include "engine/core/Handle.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <cstdint>
#include <memory>

namespace BookPlayer::Components {
class FrameAnimationComponent;
}

namespace BookPlayer::Actions {

// Steps the frame animation of "object" through frames "from" to "to" (numbered from 1; both 1 is every frame),
// `time` seconds a frame, once, there and back ("pingpong"), or again and again ("loop") after "interval" seconds.
// "random" shows one frame of the range at each start, "sequence" one frame further at each start. "Complete" fires
// at the end of a run that does not loop, and at once in the random and sequence modes.
class AnimateAction : public BaseAction {
public:
    // Not used; kept because books carry it.
    float delay = 0.0f;
    float interval = 0.1f;
    bool loop = false;
    bool pingPong = false;
    bool isRandom = false;
    bool isSequence = false;
    // The direction of the sequence mode, kept between starts until a reset.
    bool reversed = false;
    std::int32_t fromFrame = 1;
    std::int32_t toFrame = 1;
    Engine::Handle<Components::FrameAnimationComponent> animation;
    // Not used.
    bool isPlaying = false;
    std::shared_ptr<Tween::Base> animationTween;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void ResetAction() override;

private:
    void NextSequence();
    void Animate(float wait);
    void SetCompleteFrame();
    void RunEnded();
    // Frame number n (from 1) is the component's frame n - 1.
    void Show(int index);
};

} // namespace BookPlayer::Actions
