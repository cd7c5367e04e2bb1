/*
 * Turns control points into a polyline once, in Initialize, and answers later questions from the
 * stored samples and segment lengths. Positions are addressed by index, which counts samples and
 * not distance, so equal steps of index may cover unequal lengths; LengthToIndex and IndexToLength
 * convert between the two. GetPointAt and GetClosestPoint work in world space through the node's
 * transform, while lengths and distances stay in local units. Points and length must keep the same
 * size, as the queries index both with one number.
 */
#include "player/components/SplineComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/model/BookData.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace BookPlayer::Components {
namespace {

// A non-negative index into n control points for any whole number, counted round the loop.
std::size_t Wrapped(long long index, std::size_t n) {
    const auto count = static_cast<long long>(n);
    // The remainder of a negative number is negative in C++, hence the second step: -1 of 4 gives
    // -1, then 3. n must not be 0.
    return static_cast<std::size_t>(((index % count) + count) % count);
}

// An index brought into 0..1; one that is not a number counts as 0.
float Clamped(float index) {
    // Infinities count as 0 as well, not as the nearer end.
    return std::isfinite(index) ? Engine::Math::Clamp01(index) : 0.0f;
}

} // namespace

void SplineComponent::Initialize(const DataTree::MapPtr& data) {
    points.clear();
    length.clear();
    totalLength = 0.0f;
    const DataTree::Map empty;
    const DataTree::Map& table = data ? *data : empty;
    const std::vector<glm::vec3> controls = BookData::Points(table, "points");
    const int smooth = Engine::Math::Clamp(Engine::Math::ToInt(HashtableExtensions::GetFloat(table, "smooth", 1.0f)),
                                           MIN_SMOOTH, MAX_SMOOTH);
    closed = HashtableExtensions::Get<bool>(table, "closed", false);
    if (controls.empty()) return;

    // Three control points with smooth 2 make 6 segments and 7 samples. The extra sample lands on
    // t = 1: the last control point of an open path, or the first one again on a closed path.
    const std::size_t segments = static_cast<std::size_t>(smooth) * controls.size();
    points.reserve(segments + 1);
    for (std::size_t i = 0; i <= segments; ++i)
        points.push_back(GetInterpolatedPoint(controls, static_cast<float>(i) / static_cast<float>(segments), closed));
    length.assign(points.size(), 0.0f);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        length[i] = glm::distance(points[i], points[i + 1]);
        totalLength += length[i];
    }
}

float SplineComponent::Interpolate(float p0, float p1, float p2, float p3, float u) {
    // The tangents at p1 and p2 are half the span between their neighbours, which makes adjoining
    // segments meet without a kink. The cubic gives p1 at u = 0 and p2 at u = 1; for 0, 1, 3, 4 it
    // gives 2 at u = 0.5.
    const float m1 = (p2 - p0) / 2.0f;
    const float m2 = (p3 - p1) / 2.0f;
    return p1 + m1 * u + (3.0f * p2 - 3.0f * p1 - 2.0f * m1 - m2) * u * u +
           (2.0f * p1 - 2.0f * p2 + m1 + m2) * u * u * u;
}

glm::vec3 SplineComponent::GetInterpolatedPoint(std::span<const glm::vec3> controls, float t, bool closed) {
    const std::size_t n = controls.size();
    if (n == 0) return glm::vec3(0.0f);
    const auto count = static_cast<long long>(n);
    // A closed path has one span more than an open one, from the last control point back to the
    // first. The whole part of s picks the span and the rest is the place within it.
    const float s = static_cast<float>(closed ? n : n - 1) * t;
    const auto a = static_cast<long long>(std::floor(s));
    const float u = s - static_cast<float>(a);
    glm::vec3 p0;
    glm::vec3 p1;
    glm::vec3 p2;
    glm::vec3 p3;
    if (closed) {
        // Lifts zero and negative spans to a positive equivalent: with 3 points, 0 becomes 3 and
        // -1 becomes 2.
        const long long o = a > 0 ? a : a + count * (std::llabs(a) / count + 1);
        p0 = controls[Wrapped(o + count - 1, n)];
        p1 = controls[Wrapped(o, n)];
        p2 = controls[Wrapped(o + 1, n)];
        p3 = controls[Wrapped(o + 2, n)];
    } else {
        // An open path has no neighbours beyond its ends, so the end point stands in for them.
        // With 4 points, the span starting at 2 uses point 3 for both p2 and p3.
        p0 = a == 0 ? controls[0] : controls[Wrapped(a - 1, n)];
        p1 = controls[Wrapped(a, n)];
        p2 = a > count - 2 ? controls[n - 1] : controls[Wrapped(a + 1, n)];
        p3 = a > count - 3 ? controls[n - 1] : controls[Wrapped(a + 2, n)];
    }
    return {Interpolate(p0.x, p1.x, p2.x, p3.x, u), Interpolate(p0.y, p1.y, p2.y, p3.y, u),
            Interpolate(p0.z, p1.z, p2.z, p3.z, u)};
}

glm::vec3 SplineComponent::ToWorld(glm::vec3 local) const {
    return GetTransform().TransformPoint(local);
}

float SplineComponent::LengthBefore(std::size_t sample) const {
    float sum = 0.0f;
    for (std::size_t i = 0; i < sample && i < length.size(); ++i)
        sum += length[i];
    return sum;
}

glm::vec3 SplineComponent::GetPointAt(float index) const {
    const std::size_t samples = points.size();
    if (samples == 0) return glm::vec3(0.0f);
    if (samples == 1) return ToWorld(points[0]);
    const float f = Clamped(index) * static_cast<float>(samples);
    // Index 1 gives f equal to the sample count, which wraps to sample 0. With 7 samples, index
    // 0.5 gives 3.5, halfway between samples 3 and 4.
    const std::size_t b = Wrapped(static_cast<long long>(std::floor(f)), samples);
    // No segment follows the last sample, so the position stands still there until the index
    // reaches 1.
    if (b == samples - 1) return ToWorld(points[b]);
    const float fraction = Engine::Math::Clamp01(std::fmod(f, 1.0f));
    return ToWorld(points[b] + (points[b + 1] - points[b]) * fraction);
}

glm::quat SplineComponent::GetRotationAt(float index, glm::vec3 dir) const {
    const std::size_t samples = points.size();
    if (samples < 2) return {1.0f, 0.0f, 0.0f, 0.0f};
    const float f = Clamped(index) * static_cast<float>(samples);
    const std::size_t a = Wrapped(static_cast<long long>(std::floor(f)), samples);
    const std::size_t neighbour = a == samples - 1 ? a - 1 : a + 1;
    return Engine::Math::FromToRotation(dir, points[neighbour] - points[a]);
}

glm::vec3 SplineComponent::GetClosestPoint(glm::vec3 point, float& index, float& olength, float& distance) const {
    const std::size_t samples = points.size();
    const glm::vec3 q = GetTransform().InverseTransformPoint(point);
    distance = std::numeric_limits<float>::max();
    olength = 0.0f;
    float j = -1.0f;
    glm::vec3 best = samples > 0 ? points[0] : glm::vec3(0.0f);
    // The closing segment of a closed path has stored length 0, because its last sample already
    // lies on the first.
    const std::size_t segmentCount = samples == 0 ? 0 : (closed ? samples : samples - 1);
    float before = 0.0f;
    for (std::size_t i = 0; i < segmentCount; ++i) {
        const glm::vec3& from = points[i];
        const glm::vec3 along = points[(i + 1) % samples] - from;
        const float span = length[i];
        // A segment of no length (repeated control points, the closing one) offers only its start.
        const bool flat = !(span > 0.0f) || !(glm::length(along) > 0.0f);
        const glm::vec3 direction = flat ? glm::vec3(0.0f) : glm::normalize(along);
        // The projection is held within the segment, so a point beyond an end is measured to that
        // end.
        const float c = flat ? 0.0f : Engine::Math::Clamp(glm::dot(direction, q - from), 0.0f, span);
        const glm::vec3 candidate = from + direction * c;
        const float away = glm::distance(q, candidate);
        // Being strict, this keeps the earliest segment when several are equally near.
        if (away < distance) {
            distance = away;
            best = candidate;
            // A sample number plus a fraction: halfway along segment 2 of 7 samples is 2.5, so
            // index is about 0.357, which GetPointAt maps back to the same place.
            j = static_cast<float>(i) + (flat ? 0.0f : c / span);
            olength = before + c;
        }
        before += span;
    }
    index = samples == 0 ? 0.0f : std::fmod(j / static_cast<float>(samples), 1.0f);
    return ToWorld(best);
}

float SplineComponent::LengthToIndex(float len) const {
    const auto samples = static_cast<float>(points.size());
    for (std::size_t i = 0; i < length.size(); ++i) {
        // Whole segments are used up until the remainder fits in one. For lengths 2, 3, 0 and len
        // 3.5, 1.5 is left in segment 1, giving (1 + 0.5) / 3 = 0.5.
        if (len > length[i]) {
            len -= length[i];
            continue;
        }
        const float fraction = length[i] > 0.0f ? len / length[i] : 0.0f;
        return (static_cast<float>(i) + fraction) / samples;
    }
    return 1.0f;
}

float SplineComponent::IndexToLength(float index) const {
    const auto samples = static_cast<float>(points.size());
    const float f = samples * index;
    const float sample = std::floor(f);
    // Written as negations so that an index that is not a number also gives the total length, as a
    // negative one does. This check also keeps i inside length.
    if (!(sample >= 0.0f) || !(sample < samples)) return totalLength;
    const auto i = static_cast<std::size_t>(sample);
    return LengthBefore(i) + length[i] * std::fmod(f, 1.0f);
}

} // namespace BookPlayer::Components
