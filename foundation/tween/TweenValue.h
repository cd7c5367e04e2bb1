#pragma once

#include "foundation/tween/TweenBase.h"

#include <functional>
#include <memory>

// A float from `start` to `end`, handed to a callback at every step. Linear unless told otherwise.
class Tween::TweenValue : public Tween::Base {
public:
    TweenValue();

    float start = 0.0f;
    float end = 1.0f;
    std::function<void(float)> onUpdateFloat;

    std::shared_ptr<TweenValue> From(float value);
    std::shared_ptr<TweenValue> To(float value);
    using Base::OnUpdate;
    std::shared_ptr<Base> OnUpdate(std::function<void(float)> callback);

    // The value, unclamped, is stored back into easevalue.
    void Apply() override;
    void Reset() override;
};
