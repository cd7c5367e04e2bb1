/*
 * Blends a float from start to end by the eased fraction and hands the result to a callback.
 */
#include "foundation/tween/TweenValue.h"

#include "foundation/tween/Ease.h"

Tween::TweenValue::TweenValue() {
    ease = Tween::Ease::linear;
}

std::shared_ptr<Tween::TweenValue> Tween::TweenValue::From(float value) {
    start = value;
    return Me<TweenValue>();
}

std::shared_ptr<Tween::TweenValue> Tween::TweenValue::To(float value) {
    end = value;
    return Me<TweenValue>();
}

std::shared_ptr<Tween::Base> Tween::TweenValue::OnUpdate(std::function<void(float)> callback) {
    onUpdateFloat = std::move(callback);
    Edited();
    return shared_from_this();
}

void Tween::TweenValue::Apply() {
    const float value = start + (end - start) * easevalue;
    // Overwritten only after the blend has read it as a fraction: 10 to 20 at 0.5 leaves 15 here.
    easevalue = value;
    Run(onUpdateFloat, value);
}

void Tween::TweenValue::Reset() {
    Base::Reset();
    onUpdateFloat = nullptr;
    start = 0.0f;
    end = 1.0f;
}
