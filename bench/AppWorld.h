#pragma once

#include "engine/core/Runtime.h"
#include "support/HeadlessEngine.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <ctime>
#include <memory>

// A headless engine whose frames are timed in CPU time of the main thread inside Runtime::Step. The GL pipeline is
// drained after each frame, outside the timed part, so that the driver's rasterising (on its own threads) is left
// out. "update" is the frame up to the end of the layout phase, "render" the drawing calls that follow.
namespace Bench {

// A load or a start that has not ended after this many frames counts as failed.
constexpr int LIMIT_FRAMES = 60 * 60;

inline double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// One frame's CPU time in its two parts, timed from the hooks that run last in the layout and render phases.
struct FrameTimer {
    double start = 0.0;
    double layoutEnd = 0.0;
    double renderEnd = 0.0;

    void Hook(Engine::Runtime& runtime) {
        runtime.Phase(Engine::FramePhase::Layout).Add([this] { layoutEnd = ThreadMilliseconds(); });
        runtime.Phase(Engine::FramePhase::Render).Add([this] { renderEnd = ThreadMilliseconds(); });
    }
};

struct Figures {
    double frames = 0.0;
    double total = 0.0;
    double update = 0.0;
    double render = 0.0;
    double worst = 0.0;

    void Add(const FrameTimer& timer, double end) {
        const double whole = end - timer.start;
        frames += 1.0;
        total += whole;
        update += timer.layoutEnd - timer.start;
        render += timer.renderEnd - timer.layoutEnd;
        worst = std::max(worst, whole);
    }
    [[nodiscard]] double Mean() const { return frames > 0.0 ? total / frames : 0.0; }
    [[nodiscard]] double MeanRender() const { return frames > 0.0 ? render / frames : 0.0; }
};

struct AppWorld {
    // Owned by the runtime; input is injected through it. Declared first, since making the runtime sets it.
    Engine::HeadlessPlatform* platform = nullptr;
    std::unique_ptr<Engine::Runtime> runtime;
    FrameTimer timer;

    explicit AppWorld(glm::ivec2 screen) : runtime(Testing::StartHeadless(screen, &platform)) {
        if (runtime) timer.Hook(*runtime);
    }

    // Runs one frame, and adds its times to the figures when given.
    void Frame(Figures* figures = nullptr) {
        timer.start = ThreadMilliseconds();
        runtime->Step();
        const double end = ThreadMilliseconds();
        glFinish();
        if (figures) figures->Add(timer, end);
    }

    template <typename Condition>
    bool RunUntil(Condition done, Figures* figures = nullptr, int limit = LIMIT_FRAMES) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(figures);
        }
        return done();
    }
};

} // namespace Bench
