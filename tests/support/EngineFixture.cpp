#include "support/EngineFixture.h"

namespace Testing {

EngineFixture::EngineFixture(glm::ivec2 screen, int surfaceDivisor) {
    Engine::HeadlessPlatform::Settings settings;
    settings.screenSize = screen;
    settings.surfaceDivisor = surfaceDivisor;
    auto platform = std::make_unique<Engine::HeadlessPlatform>(settings);
    platform_ = platform.get();
    platform_->Open();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(platform));
}

EngineFixture::~EngineFixture() {
    runtime_.reset();
}

void EngineFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime_->Step();
}

} // namespace Testing
