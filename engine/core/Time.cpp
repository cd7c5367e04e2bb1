/*
 * Forwards each static call to the frame clock of the current runtime, so no time is stored here.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

#include <algorithm>

namespace Engine {

float Time::DeltaTime() {
    return Runtime::Current().Clock().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Runtime::Current().Clock().unscaledDeltaTime;
}
double Time::Now() {
    return Runtime::Current().Clock().time;
}
double Time::UnscaledNow() {
    return Runtime::Current().Clock().unscaledTime;
}
std::uint64_t Time::FrameCount() {
    return Runtime::Current().Clock().frameCount;
}
float Time::TimeScale() {
    return Runtime::Current().Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales are stored as zero: -0.5 gives 0, while 2 stays 2.
    Runtime::Current().Clock().timeScale = std::max(scale, 0.0f);
}

} // namespace Engine
