#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"

#include <memory>

namespace Engine {
class AudioClip;
}

namespace BookStore::Misc {

// The tap of a store button, at the user's effects volume while the store is up (at full volume elsewhere). The
// sound plays on the parent's object when one is set, so that it outlives a button that goes with its click.
class ButtonSound final : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    std::shared_ptr<Engine::AudioClip> audioClip;
    Engine::Handle<Engine::Behaviour> parent;

    void OnPointerClick(Engine::PointerEventData& data) override;
};

} // namespace BookStore::Misc
