#include "player/components/SplineComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BookPlayer::Components {
namespace {

float Interpolate(float p0, float p1, float p2, float p3, float u) {
    const float m1 = (p2 - p0) / 2.0f;
    const float m2 = (p3 - p1) / 2.0f;
    return p1 + m1 * u + (3.0f * p2 - 3.0f * p1 - 2.0f * m1 - m2) * u * u +
           (2.0f * p1 - 2.0f * p2 + m1 + m2) * u * u * u;
}

// The control points of the data: a list of 3-vectors or a typed array of them; other entries are skipped.
std::vector<glm::vec3> ControlPoints(const DataTree::Map& data) {
    if (const auto typed = HashtableExtensions::Get<DataTree::ArrayPtr<glm::vec3>>(data, "points", nullptr))
        return *typed;
    std::vector<glm::vec3> controls;
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(data, "points", nullptr)) {
        for (const auto& entry : *list) {
            if (const auto* point = entry.If<glm::vec3>()) controls.push_back(*point);
        }
    }
    return controls;
}

std::size_t Wrapped(long long index, std::size_t count) {
    const auto n = static_cast<long long>(count);
    return static_cast<std::size_t>(((index % n) + n) % n);
}

} // namespace

glm::vec3 SplineComponent::GetInterpolatedPoint(const std::vector<glm::vec3>& controls, float t, bool loop) {
    const std::size_t count = controls.size();
    if (count == 0) return glm::vec3(0.0f);
    const auto n = static_cast<long long>(count);
    const float s = loop ? static_cast<float>(n) * t : static_cast<float>(n - 1) * t;
    const auto a = static_cast<long long>(std::floor(s));
    const float u = s - static_cast<float>(a);
    glm::vec3 p0;
    glm::vec3 p1;
    glm::vec3 p2;
    glm::vec3 p3;
    if (loop) {
        const long long o = a > 0 ? a : a + n * (std::llabs(a) / n + 1);
        p0 = controls[Wrapped(o + n - 1, count)];
        p1 = controls[Wrapped(o, count)];
        p2 = controls[Wrapped(o + 1, count)];
        p3 = controls[Wrapped(o + 2, count)];
    } else {
        p0 = a == 0 ? controls[0] : controls[Wrapped(a - 1, count)];
        p1 = controls[Wrapped(a, count)];
        p2 = a > n - 2 ? controls[count - 1] : controls[Wrapped(a + 1, count)];
        p3 = a > n - 3 ? controls[count - 1] : controls[Wrapped(a + 2, count)];
    }
    return {Interpolate(p0.x, p1.x, p2.x, p3.x, u), Interpolate(p0.y, p1.y, p2.y, p3.y, u),
            Interpolate(p0.z, p1.z, p2.z, p3.z, u)};
}

void SplineComponent::Initialize(const DataTree::MapPtr& data) {
    points.clear();
    length.clear();
    totalLength = 0.0f;
    if (!data) return;
    const std::vector<glm::vec3> controls = ControlPoints(*data);
    closed = HashtableExtensions::Get<bool>(*data, "closed", false);
    if (controls.empty()) return;
    const int smooth = Engine::Math::Clamp(HashtableExtensions::Get<std::int32_t>(*data, "smooth", 1), 1, MAX_SMOOTH);
    const std::size_t samples = static_cast<std::size_t>(smooth) * controls.size();
    points.reserve(samples + 1);
    for (std::size_t i = 0; i <= samples; ++i)
        points.push_back(GetInterpolatedPoint(controls, static_cast<float>(i) / static_cast<float>(samples), closed));
    length.assign(points.size(), 0.0f);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        length[i] = glm::distance(points[i], points[i + 1]);
        totalLength += length[i];
    }
}

glm::vec3 SplineComponent::ToWorld(glm::vec3 local) const {
    return GetTransform().TransformPoint(local);
}

glm::vec3 SplineComponent::GetPointAt(float index) const {
    if (points.empty()) return glm::vec3(0.0f);
    if (points.size() == 1) return ToWorld(points[0]);
    const float count = SampleCount();
    const float position = Engine::Math::Clamp01(index) * count;
    const std::size_t b = Wrapped(static_cast<long long>(std::floor(position)), points.size());
    if (b + 1 >= points.size()) return ToWorld(points[b]);
    const float fraction = Engine::Math::Clamp01(std::fmod(position, 1.0f));
    return ToWorld(points[b] + (points[b + 1] - points[b]) * fraction);
}

glm::quat SplineComponent::GetRotationAt(float index, glm::vec3 direction) const {
    if (points.size() < 2) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const std::size_t a =
        Wrapped(static_cast<long long>(std::floor(Engine::Math::Clamp01(index) * SampleCount())), points.size());
    const std::size_t neighbour = a + 1 < points.size() ? a + 1 : a - 1;
    const glm::vec3 heading = points[neighbour] - points[a];
    if (glm::length(heading) == 0.0f || glm::length(direction) == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(glm::normalize(direction), glm::normalize(heading));
}

SplineComponent::ClosestPoint SplineComponent::GetClosestPoint(glm::vec3 worldPoint) const {
    const glm::vec3 q = GetTransform().InverseTransformPoint(worldPoint);
    const std::size_t count = points.size();
    const std::size_t segments = closed ? count : (count == 0 ? 0 : count - 1);
    float bestDistance = std::numeric_limits<float>::max();
    glm::vec3 best{0.0f};
    float position = -1.0f;
    float arc = 0.0f;
    float before = 0.0f;
    for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec3 from = points[i];
        const glm::vec3 span = points[(i + 1) % count] - from;
        const float spanLength = glm::length(span);
        const glm::vec3 d = spanLength > 0.0f ? span / spanLength : glm::vec3(0.0f);
        const float c = Engine::Math::Clamp(glm::dot(d, q - from), 0.0f, length[i]);
        const glm::vec3 candidate = from + d * c;
        const float distance = glm::distance(q, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
            // A segment of no length (repeated control points) counts as its start.
            position = static_cast<float>(i) + (length[i] > 0.0f ? c / length[i] : 0.0f);
            arc = before + c;
        }
        before += length[i];
    }
    ClosestPoint result;
    result.distance = bestDistance;
    result.index = count == 0 ? -1.0f : std::fmod(position / SampleCount(), 1.0f);
    result.length = segments == 0 ? 0.0f : arc;
    result.point = segments == 0 ? ToWorld(count == 0 ? glm::vec3(0.0f) : points[0]) : ToWorld(best);
    return result;
}

float SplineComponent::LengthToIndex(float arcLength) const {
    for (std::size_t i = 0; i < length.size(); ++i) {
        if (arcLength <= length[i]) {
            // A sample segment of no length is passed at once.
            const float fraction = length[i] > 0.0f ? arcLength / length[i] : 0.0f;
            return (static_cast<float>(i) + fraction) / SampleCount();
        }
        arcLength -= length[i];
    }
    return 1.0f;
}

float SplineComponent::IndexToLength(float index) const {
    const float f = SampleCount() * index;
    const auto sample = static_cast<long long>(std::floor(f));
    if (sample < 0 || static_cast<std::size_t>(sample) >= length.size()) return totalLength;
    float before = 0.0f;
    for (long long i = 0; i < sample; ++i)
        before += length[static_cast<std::size_t>(i)];
    return before + length[static_cast<std::size_t>(sample)] * std::fmod(f, 1.0f);
}

} // namespace BookPlayer::Components
