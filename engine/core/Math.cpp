#include "engine/core/Math.h"

#include <algorithm>

namespace Engine::Math {

namespace {

// Axes shorter than this, relative to the longest (or to 1), count as collapsed; a collapsed axis is given this
// length.
constexpr float COLLAPSED_AXIS = 1e-6f;

// A unit vector perpendicular to the unit vectors given (none, one or two of them).
glm::vec3 Perpendicular(const glm::vec3* basis, int count) {
    if (count == 2) return glm::normalize(glm::cross(basis[0], basis[1]));
    if (count == 0) return {1.0f, 0.0f, 0.0f};
    // Crossed with the world axis least along it, which cannot be parallel.
    const glm::vec3 spread = glm::abs(basis[0]);
    glm::vec3 other(0.0f);
    if (spread.x <= spread.y && spread.x <= spread.z) {
        other.x = 1.0f;
    } else if (spread.y <= spread.z) {
        other.y = 1.0f;
    } else {
        other.z = 1.0f;
    }
    return glm::normalize(glm::cross(basis[0], other));
}

} // namespace

glm::mat3 InverseLinear(const glm::mat3& matrix) {
    const float longest = std::max({glm::length(matrix[0]), glm::length(matrix[1]), glm::length(matrix[2]), 1.0f});
    const float tolerance = COLLAPSED_AXIS * longest;
    // The kept axes, made orthonormal; an axis with nothing left of its own is collapsed.
    glm::vec3 basis[3];
    int kept = 0;
    bool collapsed[3] = {false, false, false};
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 own = matrix[axis];
        for (int i = 0; i < kept; ++i)
            own -= glm::dot(own, basis[i]) * basis[i];
        const float length = glm::length(own);
        if (length > tolerance) {
            basis[kept++] = own / length;
        } else {
            collapsed[axis] = true;
        }
    }
    if (kept == 3) return glm::inverse(matrix);
    glm::mat3 filled = matrix;
    for (int axis = 0; axis < 3; ++axis) {
        if (!collapsed[axis]) continue;
        const glm::vec3 across = Perpendicular(basis, kept);
        filled[axis] = across * tolerance;
        basis[kept++] = across;
    }
    return glm::inverse(filled);
}

glm::mat4 InverseAffine(const glm::mat4& matrix) {
    const glm::mat3 linear = InverseLinear(glm::mat3(matrix));
    glm::mat4 inverse(linear);
    inverse[3] = glm::vec4(-(linear * glm::vec3(matrix[3])), 1.0f);
    return inverse;
}

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f - 1e-4f) wrapped = 0.0f;
    return wrapped;
}

glm::quat FromEuler(glm::vec3 degrees) {
    const glm::vec3 radians = degrees * DEG_TO_RAD;
    const glm::quat qx = glm::angleAxis(radians.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(radians.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
    // Applied to a vector, z acts first, then x, then y.
    return qy * qx * qz;
}

glm::vec3 ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; read x from the element that depends on it alone.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column-major: m[col][row].
    const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * RAD_TO_DEG), Wrap360(y * RAD_TO_DEG), Wrap360(z * RAD_TO_DEG)};
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (!(fromLength > EPSILON) || !(toLength > EPSILON)) return {1.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 a = from / fromLength;
    const glm::vec3 b = to / toLength;
    const float cosine = glm::dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis at right angles to both.
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(a, b);
    const float s = std::sqrt((1.0f + cosine) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

} // namespace Engine::Math
