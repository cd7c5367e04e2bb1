#pragma once

#include "engine/audio/AudioVoice.h"
#include "engine/core/Behaviour.h"

#include <memory>

namespace Engine {

class AudioClip;

// A voice that belongs to an object: it stops when the object is disabled and is released with it. The voice exists
// from the start, so that a source added under an inactive parent keeps the clip, group and volume it is given before
// it wakes.
class AudioSource : public Behaviour {
public:
    AudioSource();

    [[nodiscard]] AudioVoice& Voice() { return voice_; }
    [[nodiscard]] const AudioVoice& Voice() const { return voice_; }

    void SetClip(std::shared_ptr<AudioClip> clip) { voice_.SetClip(std::move(clip)); }
    void Play() { voice_.Play(); }
    void Stop() { voice_.Stop(); }
    [[nodiscard]] bool IsPlaying() const { return voice_.IsPlaying(); }
    // Starts playing as soon as the source is enabled.
    void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioVoice voice_;
    bool playOnEnable_ = false;
};

} // namespace Engine
