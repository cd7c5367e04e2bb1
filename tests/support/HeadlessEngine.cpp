/*
 * Opens a headless platform and hands it to a new runtime, with a short form that sets only the
 * screen size.
 */
#include "support/HeadlessEngine.h"

#include <cstdlib>

namespace Testing {

std::unique_ptr<Engine::Runtime> StartHeadless(const Engine::HeadlessPlatform::Settings& settings,
                                               Engine::HeadlessPlatform** platform) {
    // Has to precede Open to take effect; the final 0 keeps a value that is already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto made = std::make_unique<Engine::HeadlessPlatform>(settings);
    if (!made->Open()) return nullptr;
    if (platform) *platform = made.get();
    return std::make_unique<Engine::Runtime>(std::move(made));
}

std::unique_ptr<Engine::Runtime> StartHeadless(glm::ivec2 screen, Engine::HeadlessPlatform** platform) {
    Engine::HeadlessPlatform::Settings settings;
    settings.screenSize = screen;
    return StartHeadless(settings, platform);
}

} // namespace Testing
