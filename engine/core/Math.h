#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

// The engine's numeric conventions: Lerp clamps, rounding is half to even, Sign(0) is 1, float-to-int
// conversion saturates, and Clamp tolerates a minimum above its maximum.
namespace Engine::Math {

inline constexpr float EPSILON = 1e-6f;
inline constexpr float DEG_TO_RAD = 0.017453292519943295f;
inline constexpr float RAD_TO_DEG = 57.29577951308232f;

inline float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Saturating conversion: NaN becomes 0, out-of-range values the nearest limit.
inline std::int32_t ToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Half to even, as banking does: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
inline float Round(float value) {
    return std::nearbyint(value);
}
inline std::int32_t RoundToInt(float value) {
    return ToInt(std::nearbyint(static_cast<double>(value)));
}
inline std::int32_t FloorToInt(float value) {
    return ToInt(std::floor(static_cast<double>(value)));
}
inline std::int32_t CeilToInt(float value) {
    return ToInt(std::ceil(static_cast<double>(value)));
}

// Degrees brought into 0..360; within 1e-4 of 360 counts as 0.
float Wrap360(float degrees);
// The shortest rotation that turns the direction `from` onto `to`; none (the identity) when either is zero.
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);

// Euler angles in degrees, applied about z, then x, then y.
glm::quat FromEuler(glm::vec3 degrees);
// The inverse of FromEuler, each angle in 0..360.
glm::vec3 ToEuler(const glm::quat& rotation);

// Inverses of a transform that survive a scale of zero on any axis. An axis that collapsed (or that lies in the
// span of the others) is taken as a very short one perpendicular to the axes kept, as a scale shrinking toward
// zero would leave it: a flat object still maps the points of its plane to its own x and y, a ray keeps its
// parameter, and its extent across the flat axis shrinks to nothing. A regular matrix gets its plain inverse.
glm::mat3 InverseLinear(const glm::mat3& matrix);
glm::mat4 InverseAffine(const glm::mat4& matrix);

} // namespace Engine::Math
