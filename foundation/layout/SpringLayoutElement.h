#pragma once

#include "engine/core/Behaviour.h"

#include <memory>

// Lets one child of a vertical spring group follow the content at a speed of its own, within limits, and react to
// where it got. A banner of the store overrides UpdatePosition.
class SpringLayoutElement : public Engine::Behaviour {
public:
    // The value of `Restriction` that keeps the child's position within [MinValue, MaxValue].
    static constexpr int CLAMP = 2;

    SpringLayoutElement() = default;
    SpringLayoutElement(const SpringLayoutElement& other) = default;
    SpringLayoutElement& operator=(const SpringLayoutElement&) = delete;

    [[nodiscard]] int Restriction() const { return restriction_; }
    void SetRestriction(int restriction) { restriction_ = restriction; }
    [[nodiscard]] float MinValue() const { return minValue_; }
    void SetMinValue(float value) { minValue_ = value; }
    [[nodiscard]] float MaxValue() const { return maxValue_; }
    void SetMaxValue(float value) { maxValue_ = value; }
    // How fast the child follows the content along each axis: 1 moves with it.
    [[nodiscard]] float HorizontalSpeed() const { return horizontalSpeed_; }
    void SetHorizontalSpeed(float speed) { horizontalSpeed_ = speed; }
    [[nodiscard]] float VerticalSpeed() const { return verticalSpeed_; }
    void SetVerticalSpeed(float speed) { verticalSpeed_ = speed; }
    // Added to the child's distance from the press point, in units: a larger one makes the child lag more.
    [[nodiscard]] float StrengthDeltaPosition() const { return strengthDeltaPosition_; }
    void SetStrengthDeltaPosition(float strength) { strengthDeltaPosition_ = strength; }

    // Called after the group moved the child, each frame that it does.
    virtual void UpdatePosition() {}

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    int restriction_ = 0;
    float minValue_ = 0.0F;
    float maxValue_ = 0.0F;
    float horizontalSpeed_ = 1.0F;
    float verticalSpeed_ = 1.0F;
    float strengthDeltaPosition_ = 0.0F;
};
