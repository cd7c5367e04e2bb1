#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetMainThread();
    // Whatever the build, a fault of the GL is an error line, which fails the test that did not announce it.
    Engine::GlContext::SetFaultCheck(Engine::GlFaultCheck::DebugMessages);
    return RUN_ALL_TESTS();
}
