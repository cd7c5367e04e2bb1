#pragma once

#include "player/components/BaseComponent.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace BookPlayer::Components {

// A smooth path through the control points of its data (Catmull-Rom), sampled once into a polyline in the node's
// local space; questions about positions, headings and nearest points are answered on that polyline, in world
// space. The move-by-path and drag-path actions move nodes along it.
//
// A position along the path is an index in 0..1 scaled by the number of samples L: index x L is a sample number
// plus the fraction of the way to the next one. The index is cyclic, so that 1 is the first sample again: callers
// that move to the end of an open path stay below 1.
class SplineComponent : public BaseComponent {
public:
    static constexpr int MIN_SMOOTH = 1;
    static constexpr int MAX_SMOOTH = 50;

    // The samples, in the node's local space.
    std::vector<glm::vec3> points;
    // length[i] is the distance from sample i to sample i + 1; the last entry is 0.
    std::vector<float> length;
    float totalLength = 0.0f;
    // The path returns to its first control point.
    bool closed = false;

    // Reads "points" (control points, local space), "smooth" (samples per control point, 1..50) and "closed".
    // Without control points the path has no samples: positions are the origin and lengths 0.
    void Initialize(const DataTree::MapPtr& data) override;

    // The Catmull-Rom point of the control points at t in 0..1; the origin without control points.
    [[nodiscard]] static glm::vec3 GetInterpolatedPoint(std::span<const glm::vec3> controls, float t, bool closed);
    // One axis of a Catmull-Rom segment from p1 to p2 at u in 0..1.
    [[nodiscard]] static float Interpolate(float p0, float p1, float p2, float p3, float u);

    // The world position at the index.
    [[nodiscard]] glm::vec3 GetPointAt(float index) const;
    // The rotation that turns `dir` onto the heading of the sample segment at the index, in the node's local space
    // (the node's own rotation is not applied). At the last sample the heading points back along the path.
    [[nodiscard]] glm::quat GetRotationAt(float index, glm::vec3 dir) const;
    // The path point nearest to a world point, in world space, with its index, its arc length from the start and
    // its distance (measured in the node's local space; the largest float when the path has no segment).
    glm::vec3 GetClosestPoint(glm::vec3 point, float& index, float& olength, float& distance) const;
    // Arc length to index: 1 for a length beyond the path.
    [[nodiscard]] float LengthToIndex(float len) const;
    // Index to arc length: the total length for an index of 1 or more.
    [[nodiscard]] float IndexToLength(float index) const;

private:
    [[nodiscard]] glm::vec3 ToWorld(glm::vec3 local) const;
    [[nodiscard]] float LengthBefore(std::size_t sample) const;
};

} // namespace BookPlayer::Components
