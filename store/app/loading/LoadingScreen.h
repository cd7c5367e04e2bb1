#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/InputLock.h"

namespace Engine::UI {
class CanvasGroup;
}

namespace BookStore {

class SWF;

// The overlay that covers every move between the store and a book. While it plays it may hold input off through
// a lock of its own; `particle` is a child with a moving effect, active only while the overlay plays, and `animation`
// the loading animation, which plays its next segment at each Play.
class LoadingScreen : public Engine::Behaviour {
public:
    static constexpr float FADE_TIME = 0.5F;

    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    Engine::Handle<Engine::Object> particle;
    Engine::Handle<SWF> animation;

    // Fades in from nothing. A play while it fades out keeps it.
    void Play(bool disableEventSystem);
    // Gives input back at once, then fades out, taking no taps, and deactivates.
    void Stop();

    void OnDisable() override;

private:
    void Fade(float to, bool deactivateAtEnd);

    Engine::InputLock lock_;
};

} // namespace BookStore
