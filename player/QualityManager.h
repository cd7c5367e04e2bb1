#pragma once

#include <string_view>

namespace BookPlayer {

// Decides whether particles may use soft blending: graphics of shader level 30 or more, except old PowerVR SGX
// chips (model numbers below 543).
class QualityManager {
public:
    static constexpr int SOFT_PARTICLES_SHADER_LEVEL = 30;
    // OpenGL ES 3.0, the level of every device the app runs on.
    static constexpr int GLES3_SHADER_LEVEL = 35;
    static constexpr int FIRST_CAPABLE_SGX = 543;

    [[nodiscard]] bool SoftParticlesEnabled() const;
    [[nodiscard]] static bool SoftParticlesEnabled(std::string_view graphicsDeviceName, int shaderLevel);
};

} // namespace BookPlayer
