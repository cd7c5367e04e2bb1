#pragma once

#include "foundation/tween/TweenVector3.h"

#include <glm/glm.hpp>
#include <memory>

// Turns an engine object through its Euler angles, in degrees (about z, then x, then y). Unless told otherwise each
// axis goes the shortest way: 350 to 10 turns 20 degrees through 0. When the target has been destroyed each step
// logs "target is null on TweenRotate" and the tween goes on to its end.
class Tween::TweenRotate : public Tween::TweenVector3 {
public:
    glm::vec3 aroundPoint{0.0f};
    glm::vec3 aroundAxis{0.0f};
    // Degrees.
    float aroundAngle = 0.0f;
    bool rotateRound = false;
    bool disableFixing = false;

    std::shared_ptr<TweenRotate> DisableAngleFixing();
    // Instead of the Euler angles, turns the object about a world point and axis: each step turns it by
    // angle x easevalue degrees from where it is, so the turns of successive steps add up.
    std::shared_ptr<TweenRotate> Around(glm::vec3 point, glm::vec3 axis, float angle);

    void Init() override;
    void Apply() override;
    void Reset() override;

    // The shortest-way fix for one axis, from start angle s to end angle e in degrees; ties keep both.
    static void FixAngles(float& s, float& e);
};
