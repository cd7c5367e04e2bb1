#pragma once

#include "foundation/tween/TweenBase.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>

// The base of the tweens that drive a three-component property of an engine object. Only the axes that were given
// a start or an end value are animated; the others keep whatever the object has at each step, so other code may
// drive them. Of two running tweens of the same class on the same transform whose animated axes overlap, starting
// the newer stops the older.
class Tween::TweenVector3 : public Tween::Base {
public:
    TweenVector3() = default;

    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    // When set, the start or end values are read from these when the tween begins.
    TweenTarget startTransform;
    TweenTarget endTransform;
    bool startx = false;
    bool starty = false;
    bool startz = false;
    bool endx = false;
    bool endy = false;
    bool endz = false;
    // Parent-relative values rather than world values.
    bool isLocal = true;
    // Only moves use it: the anchored position of a UI rect rather than the transform's position. Kept by Reset.
    bool isAnchored = false;
    // The value computed by the last Apply.
    glm::vec3 valueVector3{0.0f};
    std::function<void(glm::vec3)> onUpdateVector3;

    std::shared_ptr<TweenVector3> FromX(float value);
    std::shared_ptr<TweenVector3> FromY(float value);
    std::shared_ptr<TweenVector3> FromZ(float value);
    std::shared_ptr<TweenVector3> From(float x, float y);
    std::shared_ptr<TweenVector3> From(float x, float y, float z);
    std::shared_ptr<TweenVector3> From(glm::vec3 value);
    // Start values read from another object when the tween begins; sets no axis, so alone it animates nothing.
    std::shared_ptr<TweenVector3> From(TweenTarget source);
    std::shared_ptr<TweenVector3> ToX(float value);
    std::shared_ptr<TweenVector3> ToY(float value);
    std::shared_ptr<TweenVector3> ToZ(float value);
    std::shared_ptr<TweenVector3> To(float x, float y);
    std::shared_ptr<TweenVector3> To(float x, float y, float z);
    std::shared_ptr<TweenVector3> To(glm::vec3 value);
    std::shared_ptr<TweenVector3> To(TweenTarget source);
    std::shared_ptr<TweenVector3> Local();
    std::shared_ptr<TweenVector3> Global();
    std::shared_ptr<TweenVector3> SetLocal(bool value);
    std::shared_ptr<TweenVector3> Anchored();
    using Base::OnUpdate;
    std::shared_ptr<Base> OnUpdate(std::function<void(glm::vec3)> callback);

    using Base::Apply;
    using Base::Init;
    // Helpers for the kinds. Init fills the axes that were given no start or end from the current value.
    void Init(glm::vec3 current);
    // valueVector3 = start + (end - start) * easevalue, unclamped; axes never given a value keep the current one.
    void Apply(glm::vec3 current);
    // Whether both tweens animate a common axis.
    [[nodiscard]] bool CheckStop(const TweenVector3& other) const;

    void Reset() override;
};
