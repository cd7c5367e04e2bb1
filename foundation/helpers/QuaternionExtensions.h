#pragma once

#include <cstdint>
#include <glm/glm.hpp>

// Rotations of the authoring tool, whose Euler angles are right-handed and applied in a named order.
class QuaternionExtensions {
public:
    QuaternionExtensions() = delete;

    // Rotation orders; book nodes use xyz.
    enum class RotSeq : std::int32_t { zyx, zyz, zxy, zxz, yxz, yxy, yzx, yzy, xyz, xyx, xzy, xzx };

    // The engine's Euler angles, in degrees (about z, then x, then y, each in 0..360 before the sign flip), of the
    // rotation that the tool writes as x, y, z degrees in the given order. x and y change sign, turning the tool's
    // right-handed axes into the engine's left-handed ones. An order with a repeated axis gives no rotation.
    static glm::vec3 ThreeJs2TesselEuler(float x, float y, float z, RotSeq order);
};
