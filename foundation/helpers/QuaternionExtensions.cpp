/*
 * Builds a quaternion from three angles in a named order, then reads it back as the engine's Euler
 * angles. The eight products of half-angle sines and cosines serve every order; only the sign
 * inside each of the four components depends on it.
 */
#include "foundation/helpers/QuaternionExtensions.h"

#include "engine/core/Math.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace {

// Degrees to half-angle radians, as the tool computes them in 32-bit floats.
constexpr float HALF_DEGREE = Engine::Math::DEG_TO_RAD * 0.5f;

} // namespace

glm::vec3 QuaternionExtensions::ThreeJs2TesselEuler(float x, float y, float z, RotSeq order) {
    const float hx = x * HALF_DEGREE;
    const float hy = y * HALF_DEGREE;
    const float hz = z * HALF_DEGREE;
    const float c1 = std::cos(hx);
    const float c2 = std::cos(hy);
    const float c3 = std::cos(hz);
    const float s1 = std::sin(hx);
    const float s2 = std::sin(hy);
    const float s3 = std::sin(hz);
    const float a = s1 * c2 * c3;
    const float b = c1 * s2 * s3;
    const float c = c1 * s2 * c3;
    const float d = s1 * c2 * s3;
    const float e = c1 * c2 * s3;
    const float f = s1 * s2 * c3;
    const float g = c1 * c2 * c3;
    const float h = s1 * s2 * s3;

    // For x = 60 and y = z = 0 the half angle is 30 degrees, so g = 0.866, a = 0.5 and the rest
    // are 0. Each order without a repeated axis then gives (0.866, 0.5, 0, 0), and the returned x
    // is about -60.
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f); // w, x, y, z
    switch (order) {
    case RotSeq::zyx:
        q = glm::quat(g + h, a - b, c + d, e - f);
        break;
    case RotSeq::zxy:
        q = glm::quat(g - h, a - b, c + d, e + f);
        break;
    case RotSeq::yxz:
        q = glm::quat(g + h, a + b, c - d, e - f);
        break;
    case RotSeq::yzx:
        q = glm::quat(g - h, a + b, c + d, e - f);
        break;
    case RotSeq::xyz:
        q = glm::quat(g - h, a + b, c - d, e + f);
        break;
    case RotSeq::xzy:
        q = glm::quat(g + h, a - b, c - d, e + f);
        break;
    default:
        break;
    }
    const glm::vec3 engine = Engine::Math::ToEuler(q);
    return {-engine.x, -engine.y, engine.z};
}
