#include "RenderFixture.h"
// The engine's own GL layer: the calls below go through the same names, and the same check, as the render code's.
#include "engine/render/Gl.h"

#include <EGL/egl.h>
#include <optional>
#include <string>

namespace {

constexpr GLenum NO_SUCH_CAPABILITY = 0x1234;

// Asks for a check for the contexts made in its life, and puts back the one asked before.
class AskedFaultCheck {
public:
    explicit AskedFaultCheck(Engine::GlFaultCheck check) : previous_(Engine::GlContext::AskedFaultCheck()) {
        Engine::GlContext::SetFaultCheck(check);
    }
    ~AskedFaultCheck() { Engine::GlContext::SetFaultCheck(previous_); }
    AskedFaultCheck(const AskedFaultCheck&) = delete;
    AskedFaultCheck& operator=(const AskedFaultCheck&) = delete;

private:
    Engine::GlFaultCheck previous_;
};

// An upload wider than the driver takes, and a capability that does not exist.
void MakeTwoFaults(const Engine::GlContext& context) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, context.MaxTextureSize() * 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glDeleteTextures(1, &texture);
    glEnable(NO_SUCH_CAPABILITY);
}

std::vector<std::string> ErrorLines(const Testing::LogWatch& watch) {
    std::vector<std::string> lines;
    for (const auto& line : watch.Lines()) {
        if (line.type == Engine::LogType::Error) lines.push_back(line.text);
    }
    return lines;
}

} // namespace

TEST(GlFaults, EachFaultIsOneErrorLineNamingTheCallUnlessTheCheckIsOff) {
    struct Case {
        Engine::GlFaultCheck asked;
        // Fragments of the two lines, in order; none when nothing is looked for.
        std::optional<std::pair<std::string, std::string>> lines;
    };
    // Both the driver's messages (Mesa's wording) and the check after each call name the error and the function.
    const Case cases[] = {
        {Engine::GlFaultCheck::Off, std::nullopt},
        {Engine::GlFaultCheck::DebugMessages,
         std::pair{"GL_INVALID_VALUE in glTexImage2D", "GL_INVALID_ENUM in glEnable"}},
        {Engine::GlFaultCheck::EachCall, std::pair{"GL_INVALID_VALUE in glTexImage2D (GlFaultTest.cpp:",
                                                   "GL_INVALID_ENUM in glEnable (GlFaultTest.cpp:"}},
    };
    for (const auto& [asked, lines] : cases) {
        SCOPED_TRACE(static_cast<int>(asked));
        const AskedFaultCheck check(asked);
        Testing::LogWatch watch;
        auto context = Engine::GlContext::Create({});
        ASSERT_TRUE(context);
        if (asked != Engine::GlFaultCheck::DebugMessages) EXPECT_EQ(context->FaultCheck(), asked);
        if (lines) {
            watch.Expect(lines->first);
            watch.Expect(lines->second);
        }
        MakeTwoFaults(*context);
        // Two lines and no more: an error is not blamed again on the calls after the one that made it.
        EXPECT_EQ(ErrorLines(watch).size(), lines ? 2U : 0U);
    }
}

TEST(GlFaults, DebugMessagesCatchEveryCallAndLetOnlyFaultsThrough) {
    const AskedFaultCheck check(Engine::GlFaultCheck::DebugMessages);
    Testing::LogWatch watch;
    auto context = Engine::GlContext::Create({});
    ASSERT_TRUE(context);
    if (context->FaultCheck() != Engine::GlFaultCheck::DebugMessages) GTEST_SKIP() << "the driver sends no messages";

    // A call that bypasses the engine's names is still seen: the driver reports it.
    watch.Expect("GL_INVALID_ENUM in glEnable");
    (glEnable)(NO_SUCH_CAPABILITY);

    // Messages of every other kind are chatter and write nothing; an error inserted by hand is a fault.
    const auto insert = reinterpret_cast<PFNGLDEBUGMESSAGEINSERTKHRPROC>(eglGetProcAddress("glDebugMessageInsertKHR"));
    ASSERT_NE(insert, nullptr);
    const std::pair<GLenum, GLenum> chatter[] = {
        {GL_DEBUG_TYPE_OTHER_KHR, GL_DEBUG_SEVERITY_NOTIFICATION_KHR},
        {GL_DEBUG_TYPE_PERFORMANCE_KHR, GL_DEBUG_SEVERITY_HIGH_KHR},
        {GL_DEBUG_TYPE_PORTABILITY_KHR, GL_DEBUG_SEVERITY_MEDIUM_KHR},
        {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_KHR, GL_DEBUG_SEVERITY_LOW_KHR},
    };
    for (const auto& [type, severity] : chatter)
        insert(GL_DEBUG_SOURCE_APPLICATION_KHR, type, 1, severity, -1, "chatter");
    watch.Expect("GL error: a fault by hand");
    insert(GL_DEBUG_SOURCE_APPLICATION_KHR, GL_DEBUG_TYPE_ERROR_KHR, 2, GL_DEBUG_SEVERITY_HIGH_KHR, -1,
           "a fault by hand");
    EXPECT_EQ(ErrorLines(watch).size(), 2U);
}
