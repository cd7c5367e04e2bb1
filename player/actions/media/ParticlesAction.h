#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Plays the target's particles: for "time" seconds of a continuous emitter (0: until stopped), or its shots. The
// in point "Pause" stops the emitter and completes; the scene's pause holds its timers. An emitter that starts with
// the page and asked for it is full already when the page shows.
class ParticlesAction : public BaseAction {
public:
    void Awake() override;
    void InvokeMethod(std::string_view name) override;
    void StopPlaying() override;
    void Start() override;
    void Pause() override;
    void Unpause() override;

private:
    void Emitted();
};

} // namespace BookPlayer::Actions
