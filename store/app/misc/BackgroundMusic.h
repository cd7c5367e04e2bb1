#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace BookStore::Misc {

// The store's looping music. It fades in over half a second whenever it is enabled or played, from silence even
// when it was already playing, and fades out over half a second before it stops.
class BackgroundMusic final : public Engine::Behaviour {
public:
    static constexpr float FADE_TIME = 0.5F;

    std::shared_ptr<Engine::AudioClip> audioClip;
    // Made, looping and silent, at the first Play when none is set.
    Engine::Handle<Engine::AudioSource> audioSource;
    // 0..1, mirrored into the source.
    float volume = 0;

    void Play();
    void Stop();

    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetVolume(float value);
};

} // namespace BookStore::Misc
