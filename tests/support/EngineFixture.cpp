/*
 * Starts a headless runtime for each test and steps its frames by hand.
 */
#include "support/EngineFixture.h"

#include "support/HeadlessEngine.h"

namespace Testing {

EngineFixture::EngineFixture(glm::ivec2 screen, int surfaceDivisor) {
    Engine::HeadlessPlatform::Settings settings;
    settings.screenSize = screen;
    settings.surfaceDivisor = surfaceDivisor;
    runtime_ = StartHeadless(settings, &platform_);
}

EngineFixture::~EngineFixture() {
    // The log member is still alive here, so lines written during teardown are checked too.
    runtime_.reset();
}

void EngineFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime_->Step();
}

} // namespace Testing
