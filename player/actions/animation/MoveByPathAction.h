#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace BookPlayer::Actions {

// Moves the node of "object" along the spline of each node of "objects" in turn, `time` seconds a path; "pingpong"
// comes back through them in reverse, "loop" starts over, "local" turns the node along the path ("flip" turns it
// the other way on the way back). "Complete" fires at the end of a run that does not loop. The move is not paused
// with its scene, only halted by a stop or a reset.
class MoveByPathAction : public BaseAction {
public:
    bool local = false;
    bool loop = false;
    bool pingpong = false;
    bool flip = false;
    bool initialized = false;
    // The node's stored Euler angles, in degrees, at the first start.
    glm::vec3 initialRotation{0.0f};

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void StopPlaying() override;

private:
    // Plays path `index`, or goes on to the next one, or ends the run.
    void PlayOnSpline(int index, bool reverse);
    // A new lap of a loop: at once when the last lap took time, else at the next frame, and not at all when it
    // found no path to play.
    void NextLap();
    void PathEnded(std::uint64_t run, int index, bool reverse);

    // Paths played since the lap began; the stamp tells one start's tweens from a later start's.
    int playedInLap_ = 0;
    std::uint64_t run_ = 0;
};

} // namespace BookPlayer::Actions
