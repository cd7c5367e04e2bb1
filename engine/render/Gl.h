#pragma once

// The GL entry points and the context bookkeeping shared by the render sources. Included by .cpp files of
// engine/render only; no public header includes it.

#include <GLES3/gl3.h>
#include <cstdint>

namespace Engine::Gl {

// Every context made in this process gets a new generation number; 0 means no context is alive. A GL object
// remembers the generation it was made in, and is deleted only while that context lives: an object that outlives
// its context is dropped without a GL call, and made again on its next use in a new context.
std::uint64_t Generation();

inline bool Alive(std::uint64_t generation) {
    return generation != 0 && generation == Generation();
}

} // namespace Engine::Gl
