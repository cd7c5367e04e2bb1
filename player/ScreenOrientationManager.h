#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/platform/Platform.h"

namespace BookPlayer {

// Forces the screen into portrait or landscape for the scene on show, keeping the side the device is held on
// when it is one of the allowed ones.
class ScreenOrientationManager : public Engine::Behaviour {
public:
    enum class ScreenOrientation { Unknown = 0, Portrait = 1, Landscape = 2 };

    Engine::Event<ScreenOrientation> onOrientationChange;
    // The concrete side last chosen.
    Engine::ScreenOrientation screenOrientation = Engine::ScreenOrientation::LandscapeLeft;
    bool updateOrientation = false;

    [[nodiscard]] ScreenOrientation Orientation() const { return orientation_; }
    // Nothing when it is the orientation already forced.
    void SetOrientation(ScreenOrientation value);

    void Update() override;

private:
    ScreenOrientation orientation_ = ScreenOrientation::Unknown;
};

} // namespace BookPlayer
