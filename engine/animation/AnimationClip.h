#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Engine {

// What a track moves. Positions are a rect transform's anchored position when the object has one, else its local
// position; rotation is the local angle about z in degrees; scale the local scale.
enum class AnimatedProperty { PositionX, PositionY, RotationZ, ScaleX, ScaleY };

// One value over time: keys of (seconds, value), in time order, joined by straight lines and held before the first
// key and after the last. No keys reads as 0.
struct AnimationCurve {
    std::vector<glm::vec2> keys;

    [[nodiscard]] float Evaluate(float time) const;
    [[nodiscard]] float Length() const { return keys.empty() ? 0.0F : keys.back().x; }
};

struct AnimationTrack {
    // Child names from the player's object, separated by '/'; empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
};

// A named set of tracks played together; it lasts until the last key of its longest track.
struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;

    [[nodiscard]] float Length() const;
};

} // namespace Engine
