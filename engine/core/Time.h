#pragma once

#include <cstdint>

namespace Engine {

// The frame clock, read by everything that animates. Game time is scaled and stepped; real time is the
// platform's wall clock and only serves real-time waits.
class Time {
public:
    static constexpr float FIXED_STEP = 0.02f;

    [[nodiscard]] static float DeltaTime();
    [[nodiscard]] static float UnscaledDeltaTime();
    [[nodiscard]] static double Now();
    [[nodiscard]] static double UnscaledNow();
    [[nodiscard]] static std::uint64_t FrameCount();
    [[nodiscard]] static float TimeScale();
    static void SetTimeScale(float scale);
};

struct FrameClock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
    double fixedAccumulator = 0.0;
};

} // namespace Engine
