/*
 * Makes and drops real GL contexts and checks what stays alive between them, that a second one is
 * refused while the first lives, and that a failed start can be followed by a good one. Each test
 * opens its LogWatch before the first context and names an expected error line before the call
 * that causes it.
 */
#include "engine/render/GlContext.h"

#include "RenderFixture.h"
#include "engine/render/Texture.h"

#include <cstdlib>

TEST(GlContextLife, IsMadeAgainAfterItWentAndDrawsEachTime) {
    Testing::LogWatch watch;
    // Taken as a baseline, so textures that were alive before this test do not upset the count at
    // the end.
    const auto texturesBefore = Engine::Texture::LiveCount();
    std::shared_ptr<Engine::Texture> survivor;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto context = Engine::GlContext::Create({.width = 32, .height = 16});
        ASSERT_TRUE(context);
        EXPECT_EQ(Engine::GlContext::Current(), context.get());
        EXPECT_EQ(context->Width(), 32);
        EXPECT_EQ(context->Height(), 16);
        EXPECT_NE(context->RendererName(), "unknown");

        // A readable texture that outlived the first context is filled again from its pixels in the second.
        if (!survivor) {
            survivor = Engine::Texture::Create(1, 1);
            survivor->SetReadable(true);
            const std::uint8_t texel[] = {10, 20, 30, 40};
            survivor->SetPixels(texel);
        }
        // In the second round nobody calls SetPixels, so these values must come from what the
        // texture itself kept.
        const Engine::Image back = survivor->ReadPixels().value_or(Engine::Image{});
        ASSERT_FALSE(back.Empty());
        EXPECT_TRUE(Testing::PixelNear(back, 0, 0, {10, 20, 30, 40}, 0));

        Engine::CameraRenderer renderer;
        Engine::CameraView view;
        view.background = {0, 1, 0, 1};
        renderer.Render(view, {});
        // The last pixel of a 32 x 16 screen, so the green background has to reach the far corner.
        EXPECT_TRUE(Testing::PixelNear(context->ReadScreen(), 31, 15, Testing::GREEN));
    }
    EXPECT_EQ(Engine::GlContext::Current(), nullptr);
    survivor.reset();
    EXPECT_EQ(Engine::Texture::LiveCount(), texturesBefore);
}

TEST(GlContextLife, OneAtATime) {
    Testing::LogWatch watch;
    auto first = Engine::GlContext::Create({});
    ASSERT_TRUE(first);
    watch.Expect("one is alive already");
    EXPECT_FALSE(Engine::GlContext::Create({}));
}

TEST(GlContextLife, MissingDriverIsOneErrorLine) {
    Testing::LogWatch watch;
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv runs, because a change to the variable may invalidate the pointer that
    // getenv gave.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    watch.Expect("GL context not made");
    EXPECT_FALSE(Engine::GlContext::Create({}));
    // An unset variable is removed again, not left behind as an empty one.
    if (previous != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    auto context = Engine::GlContext::Create({});
    EXPECT_TRUE(context);
    size_t errors = 0;
    for (const auto& line : watch.Lines())
        errors += line.type == Engine::LogType::Error ? 1 : 0;
    EXPECT_EQ(errors, 1U);
}
