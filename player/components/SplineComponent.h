#pragma once

#include "player/components/BaseComponent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <vector>

namespace BookPlayer::Components {

// A smooth path through the control points of its data (Catmull-Rom), sampled once into a polyline in the node's
// local space. Positions along it are indices from 0 to 1 (scaled by the number of samples) or arc lengths; the
// answers are in world space. An index of 1 is the first sample again: callers that go to the end of an open path
// stay below it.
class SplineComponent : public BaseComponent {
public:
    static constexpr int MAX_SMOOTH = 50;

    // The closest point of the path to a world point.
    struct ClosestPoint {
        glm::vec3 point{0.0f};
        // 0..1; -1 / the sample count when the path has no segment.
        float index = 0.0f;
        // Arc length from the start.
        float length = 0.0f;
        // Measured in the node's local space.
        float distance = 0.0f;
    };

    // The samples, in the node's local space.
    std::vector<glm::vec3> points;
    // length[i] runs from sample i to sample i + 1; the last is 0.
    std::vector<float> length;
    float totalLength = 0.0f;
    bool closed = false;

    void Initialize(const DataTree::MapPtr& data) override;

    [[nodiscard]] glm::vec3 GetPointAt(float index) const;
    // The rotation that turns `direction` onto the path's segment at the index (samples' local directions).
    [[nodiscard]] glm::quat GetRotationAt(float index, glm::vec3 direction) const;
    [[nodiscard]] ClosestPoint GetClosestPoint(glm::vec3 worldPoint) const;
    [[nodiscard]] float LengthToIndex(float arcLength) const;
    [[nodiscard]] float IndexToLength(float index) const;

    // The point at t (0..1) of the Catmull-Rom curve through the control points.
    [[nodiscard]] static glm::vec3 GetInterpolatedPoint(const std::vector<glm::vec3>& controls, float t, bool loop);

private:
    [[nodiscard]] float SampleCount() const { return static_cast<float>(points.size()); }
    [[nodiscard]] glm::vec3 ToWorld(glm::vec3 local) const;
};

} // namespace BookPlayer::Components
