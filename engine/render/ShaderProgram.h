#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Shader;

// One compiled variant of a shader: what the draw path needs to feed it. Internal to engine/render.
struct ShaderProgram {
    enum class Slot {
        Float,
        Vector,
        Matrix,
        Texture,
        // `<texture>_ScaleOffset`: propertyId is the texture's.
        ScaleOffset,
        ModelMatrix,
        ViewProjection,
    };
    struct Uniform {
        int propertyId;
        int location;
        Slot slot;
        // The texture unit of a sampler.
        int unit;
        // Floats in a vector: 2, 3 or 4.
        int components;
    };

    Shader* shader = nullptr;
    // The sorted keywords joined by spaces: tells variants apart.
    std::string keywords;
    unsigned program = 0;
    std::uint64_t generation = 0;
    // Set once a compile or link failed in this context; such a variant draws nothing.
    bool failed = false;
    std::vector<Uniform> uniforms;
    int modelLocation = -1;
    int viewProjectionLocation = -1;
};

} // namespace Engine
