/*
 * Forwards calls to a state shared with the AudioSystem. Accessors and controls test the pointer
 * first, so a default or moved-from voice does nothing and answers with neutral values, such as
 * volume 0 and pitch 1. Setters for volume, pitch, mute and group store the value and then apply
 * it at once.
 */
#include "engine/audio/AudioVoice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCore.h"

#include <algorithm>

namespace Engine {
namespace {

// Clip() returns a reference, so a voice without a state needs a null pointer that outlives the
// call.
const std::shared_ptr<AudioClip> NoClip;

} // namespace

AudioVoice::AudioVoice(AudioVoice&& other) noexcept : state_(std::move(other.state_)) {
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
    // Without this test, moving a voice onto itself would release its own sound. Otherwise the old
    // sound is released before the new state is taken over.
    if (this != &other) {
        Release();
        state_ = std::move(other.state_);
    }
    return *this;
}

AudioVoice::~AudioVoice() {
    Release();
}

void AudioVoice::Release() {
    // The system drops the released state at its next Update.
    if (state_) state_->Release();
    state_.reset();
}

bool AudioVoice::Valid() const {
    // The state can outlive the system, so holding one is not enough: a null core means it is
    // inert.
    return state_ && state_->core != nullptr;
}

const std::shared_ptr<AudioClip>& AudioVoice::Clip() const {
    return state_ ? state_->clip : NoClip;
}

void AudioVoice::SetClip(std::shared_ptr<AudioClip> clip) {
    if (state_) state_->SetClip(std::move(clip));
}

void AudioVoice::Play() {
    if (state_) state_->Play();
}

void AudioVoice::Stop() {
    if (state_) state_->Stop();
}

void AudioVoice::Pause() {
    if (state_) state_->Pause();
}

void AudioVoice::UnPause() {
    if (state_) state_->UnPause();
}

bool AudioVoice::IsPlaying() const {
    return state_ && state_->IsPlaying();
}

bool AudioVoice::IsPaused() const {
    return state_ && state_->paused;
}

double AudioVoice::Time() const {
    return state_ ? state_->Time() : 0.0;
}

void AudioVoice::SetTime(double seconds) {
    if (state_) state_->SetTime(seconds);
}

float AudioVoice::Volume() const {
    return state_ ? state_->volume : 0.0f;
}

void AudioVoice::SetVolume(float volume) {
    if (!state_) return;
    state_->volume = std::clamp(volume, 0.0f, 1.0f);
    state_->ApplyGain();
}

float AudioVoice::Pitch() const {
    return state_ ? state_->pitch : 1.0f;
}

void AudioVoice::SetPitch(float pitch) {
    if (!state_) return;
    // Keeps the speed above zero: a pitch of 0 is stored as 0.01, and 10 as 8.
    state_->pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    state_->ApplyPitch();
}

bool AudioVoice::Loop() const {
    return state_ && state_->loop;
}

void AudioVoice::SetLoop(bool loop) {
    if (state_) state_->SetLoop(loop);
}

bool AudioVoice::Muted() const {
    return state_ && state_->muted;
}

void AudioVoice::SetMuted(bool muted) {
    if (!state_) return;
    // The volume is left as it is, so unmuting needs no remembered value.
    state_->muted = muted;
    state_->ApplyGain();
}

AudioGroup* AudioVoice::Group() const {
    return state_ ? state_->group : nullptr;
}

void AudioVoice::SetGroup(AudioGroup* group) {
    if (!state_) return;
    // Kept as a plain pointer; the voice does not own the group.
    state_->group = group;
    state_->ApplyGain();
}

} // namespace Engine
