/*
 * Drives the volume of one looping audio source with linear tweens. Play creates the source if
 * needed, starts it and fades in; Stop fades out and halts the source at the end. Both run their
 * tween on this object and write through SetVolume, which keeps `volume` in step with the source.
 */
#include "store/app/misc/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"

namespace BookStore::Misc {

void BackgroundMusic::OnEnable() {
    Play();
}

void BackgroundMusic::Play() {
    volume = 0;
    if (!audioSource) {
        auto& source = GetObject().AddBehaviour<Engine::AudioSource>();
        source.SetClip(audioClip);
        source.Voice().SetLoop(true);
        source.Voice().SetVolume(0);
        source.SetPlayOnEnable(false);
        audioSource = Engine::Handle<Engine::AudioSource>(&source);
    }
    // A source still sounding, as during a fade-out, is not started again.
    if (!audioSource->IsPlaying()) {
        audioSource->Voice().SetVolume(0);
        audioSource->Play();
    }
    Tween::Stop(this);
    Tween::Value(FADE_TIME, 0)
        ->From(0)
        ->To(1)
        ->OnUpdate(Engine::Bind(this, &BackgroundMusic::SetVolume))
        ->Ease(Tween::EaseType::linear)
        ->Target(this)
        ->Start();
}

void BackgroundMusic::Stop() {
    if (!audioSource) return;
    Tween::Stop(this);
    const Engine::Handle<Engine::AudioSource> source = audioSource;
    // Starts from the present volume to avoid a jump: a fade-in cut at 0.4 falls from 0.4 to 0,
    // still over the full FADE_TIME.
    Tween::Value(FADE_TIME, 0)
        ->From(volume)
        ->To(0)
        ->OnUpdate(Engine::Bind(this, &BackgroundMusic::SetVolume))
        ->Ease(Tween::EaseType::linear)
        ->Target(this)
        ->OnComplete([source] {
            if (source) source->Stop();
        })
        ->Start();
}

void BackgroundMusic::SetVolume(float value) {
    volume = value;
    if (audioSource) audioSource->Voice().SetVolume(value);
}

void BackgroundMusic::OnDestroy() {
    Tween::Stop(this);
}

} // namespace BookStore::Misc
