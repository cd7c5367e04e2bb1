/*
 * Ties a voice to the behaviour's lifecycle: a source built before a Runtime exists gets its voice
 * in Awake, and disabling it stops playback.
 */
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

} // namespace Engine
