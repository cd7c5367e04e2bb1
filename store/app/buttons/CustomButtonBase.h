#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"

#include <memory>

namespace Engine {
class AudioClip;
}

namespace BookStore::UI {

// What every store button shares: it tells of the press, the release and the click, and may tap when clicked. A
// derived button shows the press and the release its own way. Needs a raycast target on its object; a disabled
// button gets no pointer events.
class CustomButtonBase : public Engine::Behaviour,
                         public Engine::PointerDownHandler,
                         public Engine::PointerUpHandler,
                         public Engine::PointerClickHandler {
public:
    // Seconds of the press and of the release.
    static constexpr float PRESS_TIME = 0.0125F;
    static constexpr float RELEASE_TIME = 0.1F;

    Engine::Event<> onClick;
    Engine::Event<> onPointerUp;
    Engine::Event<> onPointerDown;
    // Played on a click on audioTarget's object, or on the button's own when no target is set.
    std::shared_ptr<Engine::AudioClip> clickSound;
    Engine::Handle<Engine::Behaviour> audioTarget;
    float volume = 1;
    float pressTime = PRESS_TIME;
    float releaseTime = RELEASE_TIME;

    void OnPointerDown(Engine::PointerEventData& data) final;
    void OnPointerUp(Engine::PointerEventData& data) final;
    void OnPointerClick(Engine::PointerEventData& data) final;

protected:
    // Called after the listeners of the press and of the release.
    virtual void ShowPress() = 0;
    virtual void ShowRelease() = 0;
};

} // namespace BookStore::UI
