#pragma once

#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>
#include <string_view>

namespace BookPlayer::Actions {

// A quick swipe across the page while the action is active fires the exit of its direction, "Up", "Down", "Left"
// or "Right", and ends the action until it is started again. A swipe is longer than a sixth of the screen's width,
// takes less than a second, and was still moving. Only one swipe action of a page listens at a time.
class SwipeAction : public BaseAction {
public:
    enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
    // Seconds of unscaled time a swipe may take.
    static constexpr double MAX_SWIPE_SECONDS = 1.0;
    // How much of the previous frame's movement the smoothed speed keeps, per second.
    static constexpr float SPEED_SMOOTHING = 0.15f;

    [[nodiscard]] bool IsActive() const { return isActive_; }
    // Screen pixels.
    glm::vec3 initialPosition{0.0f};
    glm::vec3 position{0.0f};
    // Smoothed movement per frame, in pixels.
    glm::vec3 speed{0.0f};
    // Unscaled seconds at the press.
    double pressTime = 0.0;
    bool pressed = false;

    [[nodiscard]] static std::string_view Name(Direction direction);

    void Start() override;
    void StopPlaying() override { isActive_ = false; }
    void ResetAction() override;
    void Update() override;
    // Fires the direction's exit, when a relation leaves by it and the scene is not paused, after halting.
    void Swipe(Direction direction);
    // Drops a swipe in progress: the pages panel took the finger.
    void StopSwipe() { pressed = false; }

private:
    void Follow();
    void Release();
    // Whether this page lies under an open popup.
    [[nodiscard]] bool Covered() const;

    bool isActive_ = false;
};

} // namespace BookPlayer::Actions
