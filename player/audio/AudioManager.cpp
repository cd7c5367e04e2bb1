/*
 * Keeps the on/off switch of each audio tag and the two playback volumes, and plays one-shot clips
 * on sources added to its own object. Changes reach listeners through two events that fire only
 * when a value really differs, so setting the same value again is silent. Initialize empties the
 * tag event, so whoever follows tags, as GlobalAudio does, must subscribe after it.
 */
#include "player/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"

#include <array>
#include <cctype>
#include <vector>

namespace BookPlayer {

// Trims blanks and line ends and lowers the case, so " Narration " and "narration" share one entry
// of the state. A tag of blanks alone becomes the empty string.
std::string AudioManager::Normalized(std::string_view tag) {
    const auto first = tag.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = tag.find_last_not_of(" \t\r\n");
    std::string text(tag.substr(first, last - first + 1));
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void AudioManager::Initialize() {
    state.clear();
    onChange.Clear();
    const Player* owner = player.Get();
    const PlayerStoreBinding* binding = owner ? owner->playerStoreBinding.Get() : nullptr;
    if (!binding) return;
    SetSoundFXVolume(binding->SoundFXVolume());
    SetMusicVolume(binding->MusicVolume());
}

bool AudioManager::Get(std::string_view tag) const {
    if (tag.empty()) return true;
    const auto found = state.find(Normalized(tag));
    return found == state.end() || found->second;
}

void AudioManager::Set(std::string_view tag, bool value) {
    if (tag.empty() || value == Get(tag)) return;
    state[Normalized(tag)] = value;
    if (Player* owner = player.Get(); owner && owner->settings)
        owner->settings->Set(std::string(SETTINGS_PREFIX) + std::string(tag), value);
    onChange.Invoke(std::string(tag), value);
    // The nested call passes false, so it cannot come back and switch the first tag off again.
    if (tag == NARRATION && value) Set(TIPS, false);
    if (tag == TIPS && value) Set(NARRATION, false);
}

float AudioManager::VolumeByTag(std::string_view tag) const {
    return tag == MUSIC ? musicVolume_ : soundfxVolume_;
}

void AudioManager::SetSoundFXVolume(float volume) {
    if (volume == soundfxVolume_) return;
    soundfxVolume_ = volume;
    onAudioVolumeChange.Invoke();
}

void AudioManager::SetMusicVolume(float volume) {
    if (volume == musicVolume_) return;
    musicVolume_ = volume;
    onAudioVolumeChange.Invoke();
}

Engine::AudioSource* AudioManager::PlaySoundShot(const std::shared_ptr<Engine::AudioClip>& clip, float volume,
                                                 std::function<void()> onComplete) {
    if (!clip) return nullptr;
    auto& source = GetObject().AddBehaviour<Engine::AudioSource>();
    source.SetClip(clip);
    // With sound effects at 0.5, a shot of 0.8 plays at 0.4.
    source.Voice().SetVolume(soundfxVolume_ * volume);
    // One-shots are the mini-games' sounds, heard through the popup channel.
    if (const Player* owner = player.Get()) source.Voice().SetGroup(owner->popupAudioGroup);
    source.Play();
    const Engine::Handle<Engine::AudioSource> held(&source);
    Tween::Delay(static_cast<float>(clip->Length()),
                 [held, onComplete = std::move(onComplete)] {
                     if (onComplete) onComplete();
                     // The completion may already have removed the source, for instance through
                     // RemoveAll, so the handle is asked only after it.
                     if (Engine::AudioSource* playing = held.Get()) playing->Destroy();
                 })
        ->Target(TweenTarget(&source))
        ->Tags({std::string(SOUND_SHOTS_TAG)})
        ->Start();
    return &source;
}

void AudioManager::RemoveAll() {
    const std::array<std::string, 1> tags{std::string(SOUND_SHOTS_TAG)};
    // The timers go first, found by the tag PlaySoundShot gave them; one left running would still
    // call its completion.
    Tween::Stop(tags);
    std::vector<Engine::AudioSource*> sources;
    GetObject().GetBehaviours(sources);
    for (Engine::AudioSource* source : sources) {
        source->SetClip(nullptr);
        source->Destroy();
    }
}

} // namespace BookPlayer
