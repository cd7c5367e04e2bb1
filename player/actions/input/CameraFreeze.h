#pragma once

#include "engine/core/Handle.h"

namespace FlipBook {
class CameraControl;
} // namespace FlipBook

namespace BookPlayer {

class Player;

// A hold on the 3D book's tilt by finger, taken while a finger is down on a node that the finger moves, so that the
// drag moves the node and not the view. One hold at most; it is let go at the latest when it goes, and letting go
// of a camera that went first does nothing.
class CameraFreeze {
public:
    CameraFreeze() = default;
    CameraFreeze(const CameraFreeze&) = delete;
    CameraFreeze& operator=(const CameraFreeze&) = delete;
    ~CameraFreeze() { Release(); }

    // Nothing without a 3D book, or while this one is held already.
    void Hold(const Engine::Handle<Player>& player);
    void Release();
    [[nodiscard]] bool Held() const { return held_; }

private:
    Engine::Handle<FlipBook::CameraControl> camera_;
    bool held_ = false;
};

} // namespace BookPlayer
