/*
 * Counts frame time, any start delay included, and completes on reaching the duration.
 */
#include "foundation/tween/TweenDelay.h"

void Tween::TweenDelay::Update() {
    if (paused) return;
    runningTime += FrameTime();
    if (runningTime >= time) {
        Stop();
        Run(onComplete);
        Run(onFinal);
    }
}
