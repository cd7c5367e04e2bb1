#pragma once

#include "engine/ui/build/Build.h"

namespace BookStore {

class SWF;

// The flying owl of the scene-switch overlay, from the packed loading animation, made inactive under `parent`:
// three segments of two seconds (flying, reading, stars rising from the book), one a Play.
inline constexpr int LOADING_SEGMENT_FRAMES = 24;
inline constexpr int LOADING_SEGMENTS = 3;

SWF& MakeLoadingAnimation(Engine::Object& parent, const Engine::UI::Build::Place& place);

} // namespace BookStore
