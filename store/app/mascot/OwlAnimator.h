#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace Engine {
class Animation;
}

namespace BookStore {

// The owl's moods: a random idle clip of its player every few seconds, a jump when it is tapped, and the rate
// popup's scripted sequences. The two rate phases narrow the idle choice: after the popup opens the owl only looks
// about and shifts its feet; after an answer it blinks, turns its head and looks about. Every wait is a routine of
// this behaviour, so disabling the owl ends them; the clip that plays then stops where it is.
class OwlAnimator final : public Engine::Behaviour {
public:
    // Seconds.
    static constexpr float IDLE_DELAY = 3.0F;
    static constexpr float QUICK_DELAY = 0.1F;
    // How often a step looks whether its clip has ended.
    static constexpr float CHECK_STEP = 0.25F;
    // The clip that puts every part back at rest.
    static constexpr const char* REZET = "Rezet";
    static constexpr const char* BLINKING = "Blinking";
    static constexpr const char* JUMP = "Jump";
    static constexpr const char* JUMP2 = "Jump2";
    static constexpr const char* CLICK_EVENT = "owl/click";

    Engine::Handle<Engine::Animation> animation;
    // The idle clips, in this order.
    std::vector<std::string> animations{"Blinking", "Head", "MoveEye", "Legs", "Wings"};
    std::vector<std::string> animationsClick{JUMP, JUMP2};
    // The rate popup's phases: opened, then answered. They stay set for as long as the owl exists.
    bool isFirstRateAnimation = false;
    bool isSecondRateAnimation = false;
    // Seconds since the last idle clip started, and the wait before the next.
    float timer = 0.0F;
    float delta = IDLE_DELAY;
    std::string lastAnim;
    // A clip to play next in place of a random one; empty when none.
    std::string nextAnimation;
    // The clip playing now; empty when none.
    std::string playingAnimation;

    // Plays the clips one after another with the idle choice held, after the reset pose unless a jump plays; the
    // idle choice comes back a tenth of a second after the last.
    void ShowAnimations(std::vector<std::string> clips);
    // The owl's tap: it jumps, unless it is jumping already.
    void OnClick();
    [[nodiscard]] bool IsRateJump() const { return _isRateJump; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    [[nodiscard]] bool PlayerPlaying() const;
    [[nodiscard]] std::string DrawIdleClip() const;
    // One clip to its end.
    Engine::Routine Play(std::string name);
    // One clip, and a blink after a jump or a turn of the head.
    Engine::Routine Run(std::string name);
    Engine::Routine Sequence(std::vector<std::string> clips);
    void StartRun(std::string name);

    bool _isRateJump = false;
    // The run or sequence under way, stopped when another takes its place.
    Engine::RoutineId current_{};
};

} // namespace BookStore
