#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

AudioSource::AudioSource() {
    if (Runtime::Exists()) voice_ = Runtime::Current().Audio().CreateVoice();
}

void AudioSource::Awake() {
    if (!voice_.Valid()) voice_ = Runtime::Current().Audio().CreateVoice();
}

void AudioSource::OnEnable() {
    if (playOnEnable_) Play();
}

void AudioSource::OnDisable() {
    voice_.Stop();
}

void AudioSource::Play() {
    if (voice_.Spatial()) voice_.SetPosition(GetTransform().Position());
    voice_.Play();
}

void AudioSource::LateUpdate() {
    if (voice_.Spatial() && voice_.IsPlaying()) voice_.SetPosition(GetTransform().Position());
}

void AudioListener::LateUpdate() {
    const Transform& transform = GetTransform();
    Runtime::Current().Audio().SetListener(transform.Position(), transform.Forward(), transform.Up());
}

} // namespace Engine
