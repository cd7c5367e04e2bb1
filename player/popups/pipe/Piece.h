#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"

namespace Engine {
class AudioSource;
}

namespace BookPlayer::Popups::Pipe {

class Pipe;

// One tile of the tile board, beside the raw image that shows its part of the picture. A tap turns it a quarter
// turn with a little pulse; once it stands upright again it stays.
class Piece : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static constexpr float PULSE_SECONDS = 0.13f;

    Engine::Handle<Pipe> pipe;
    // Never scrambled and never turned.
    bool isStatic = false;
    // While a tap's turn runs.
    bool inAnimate = false;
    // Upright after a tap; it then takes no more taps.
    bool valid = false;
    Engine::Handle<Engine::AudioSource> rotationAudioSource;
    Engine::Handle<Engine::AudioSource> matchAudioSource;

    // Whether its angle stands within a degree of upright.
    [[nodiscard]] bool IsValid() const;

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnDisable() override;

private:
    void Turned();
};

} // namespace BookPlayer::Popups::Pipe
