#pragma once

#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"

#include <memory>

namespace Testing {

// A runtime over a headless platform with a stepped clock, on SDL's offscreen video driver unless the environment
// names another. Null when the platform does not open (a machine without GL). The runtime owns the platform; when
// platform is given, it is pointed at it, for injected input and the device's facts.
std::unique_ptr<Engine::Runtime> StartHeadless(const Engine::HeadlessPlatform::Settings& settings,
                                               Engine::HeadlessPlatform** platform = nullptr);
std::unique_ptr<Engine::Runtime> StartHeadless(glm::ivec2 screen, Engine::HeadlessPlatform** platform = nullptr);

} // namespace Testing
