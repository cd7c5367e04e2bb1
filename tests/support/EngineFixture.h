#pragma once

#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>
#include <memory>

namespace Testing {

// A headless engine with a stepped clock of 1/60 s, torn down after each test.
class EngineFixture : public ::testing::Test {
protected:
    // A surface divisor above 1 draws into a smaller surface than the screen, for a test that never looks at its
    // pixels (see HeadlessPlatform::Settings).
    explicit EngineFixture(glm::ivec2 screen = {64, 64}, int surfaceDivisor = 1);
    ~EngineFixture() override;

    Engine::HeadlessPlatform& Platform() { return *platform_; }
    Engine::Runtime& Runtime() { return *runtime_; }
    void Frames(int count);

    LogWatch log;

private:
    Engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime_;
};

} // namespace Testing
