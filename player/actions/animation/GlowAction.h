#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <glm/vec2.hpp>
#include <memory>

namespace BookPlayer::Actions {

// Brings up the glow of the glow mesh of "object": its "size", "center", "power" and "opacity" run from their first
// to their second value over `time` seconds, once, there and back ("ping_pong"), or again and again ("loop") with
// "interval" seconds between runs. "Complete" fires after a run that does not loop; a stop puts the glow out.
class GlowAction : public BaseAction {
public:
    static constexpr float MIN_POWER = 0.0001f;
    static constexpr float MAX_POWER = 1000.0f;

    Tween::EaseType easeType = Tween::EaseType::linear;
    // The value at the start and at the end of a run.
    glm::vec2 size{0.0f};
    glm::vec2 center{0.0f};
    glm::vec2 power{0.0f};
    glm::vec2 opacity{1.0f};
    // Seconds between runs when looping.
    float interval = 0.0f;
    bool loop = false;
    bool pingPong = false;
    // The running glow, or the wait before the next run, or none.
    std::shared_ptr<Tween::Base> tween;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void Pause() override;
    void Unpause() override;
    void StopPlaying() override;

private:
    void Play();
    void RunEnded();
};

} // namespace BookPlayer::Actions
