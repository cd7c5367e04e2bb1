#include "player/ScreenOrientationManager.h"

#include "engine/core/Runtime.h"

namespace BookPlayer {
namespace {

bool IsPortrait(Engine::ScreenOrientation side) {
    return side == Engine::ScreenOrientation::Portrait || side == Engine::ScreenOrientation::PortraitUpsideDown;
}

bool IsLandscape(Engine::ScreenOrientation side) {
    return side == Engine::ScreenOrientation::LandscapeLeft || side == Engine::ScreenOrientation::LandscapeRight;
}

} // namespace

void ScreenOrientationManager::SetOrientation(ScreenOrientation value) {
    if (value == orientation_) return;
    Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    // The device has no separate sensor here: the side it is held on is the side the screen shows.
    const Engine::ScreenOrientation current = platform.Orientation();
    orientation_ = value;
    Engine::ScreenOrientation concrete = Engine::ScreenOrientation::LandscapeRight;
    bool alreadyThere = false;
    if (value == ScreenOrientation::Portrait) {
        alreadyThere = IsPortrait(current);
        concrete = alreadyThere ? current : Engine::ScreenOrientation::Portrait;
    } else {
        alreadyThere = IsLandscape(current);
        concrete = alreadyThere ? current : Engine::ScreenOrientation::LandscapeRight;
    }
    if (!alreadyThere) platform.SetOrientation(concrete);
    screenOrientation = concrete;
    onOrientationChange.Invoke(orientation_);
    updateOrientation = true;
}

void ScreenOrientationManager::Update() {
    // Once the screen shows the forced side it may turn freely within the allowed ones, which the platform does
    // on its own.
    if (updateOrientation && Engine::Runtime::Current().GetPlatform().Orientation() == screenOrientation)
        updateOrientation = false;
}

} // namespace BookPlayer
