#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

namespace BookPlayer::Actions {

// Compares a counter's value, or a property of its target node, with a value of its own and fires "Equal" or
// "Not_Equal", then for numbers "Less" or "Greater". Positions, scales and rotations count as equal within a
// radius (the sum of the differences of the three axes).
class ConditionAction : public BaseAction {
public:
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::int32_t counterId = -1;
    // Never below MIN_RADIUS.
    float radius = MIN_RADIUS;
    std::optional<std::string> property;
    // Rotations in degrees, positions in the engine's space (the authoring tool's z turned round).
    glm::vec3 vectorValue{0.0f};
    std::int32_t object2id = -1;

    static constexpr float MIN_RADIUS = 0.1f;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;

private:
    void CompareCounter();
    void CompareProperty();
    void CompareInt(std::int32_t measured);
    void CompareFloat(float measured);
    void CompareVector(glm::vec3 measured);
};

} // namespace BookPlayer::Actions
