#include "support/EngineFixture.h"

#include "support/HeadlessEngine.h"

namespace Testing {

EngineFixture::EngineFixture(glm::ivec2 screen) : runtime_(StartHeadless(screen, &platform_)) {
}

EngineFixture::~EngineFixture() {
    runtime_.reset();
}

void EngineFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime_->Step();
}

} // namespace Testing
