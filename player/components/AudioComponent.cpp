/*
 * Loads one sound for a node, plays it on an audio source and keeps a clock of how much of the
 * clip has been played. Initialize must come first: it adds the source and asks the asset manager
 * for the clip, which is handed over in OnClip. Play, Stop, Pause and UnPause drive the source and
 * the state flags together, while Update advances the clock and notices when the clip has ended.
 * OnPause records how long the app was away, and the next Update whose step covers this time takes
 * it off.
 */
#include "player/components/AudioComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;

// A frame step and a stay measured on the clock may differ by rounding; this much still counts as the stay.
constexpr float STAY_SLACK = 1e-3f;

} // namespace

void AudioComponent::Initialize(const MapPtr& data) {
    const Map empty;
    const Map& table = data ? *data : empty;
    volume = HashtableExtensions::GetFloat(table, "volume", 1.0f);
    pitch = HashtableExtensions::GetFloat(table, "pitch", 1.0f);
    audioKey_ = HashtableExtensions::Get<std::string>(table, "key", std::string());

    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    const Scene* ownScene = owner ? owner->scene.Get() : nullptr;
    auto& source = GetObject().AddBehaviour<Engine::AudioSource>();
    // Otherwise enabling the object could start the sound without Play, and the clock would not
    // run with it.
    source.SetPlayOnEnable(false);
    if (host) {
        const bool popup = ownScene && ownScene->type == Scene::Type::Popup;
        source.Voice().SetGroup(popup ? host->popupAudioGroup : host->sceneAudioGroup);
    }
    audioSource = &source;

    // The clip of the reading locale, else the default one; an entry that is not a map gives the data's own key.
    MapPtr level;
    if (host && table.Contains(host->locale))
        level = HashtableExtensions::Get<MapPtr>(table, host->locale, nullptr);
    else if (table.Contains("default"))
        level = HashtableExtensions::Get<MapPtr>(table, "default", nullptr);
    const std::string clipKey = level ? HashtableExtensions::Get<std::string>(*level, "key", std::string()) : audioKey_;
    if (AssetsManager* assets = host ? host->assetsManager.Get() : nullptr)
        assets->Register<Engine::AudioClip>(*this, clipKey, Engine::Bind(this, &AudioComponent::OnClip));
}

void AudioComponent::OnClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    // Nothing to play: the flags and the clock are cleared as well, so that no play stays open
    // without a clip.
    if (!clip) Stop();
    if (Engine::AudioSource* source = audioSource.Get()) source->SetClip(clip);
}

void AudioComponent::ShareClip(const AudioComponent& original) {
    const Engine::AudioSource* from = original.audioSource.Get();
    Engine::AudioSource* source = audioSource.Get();
    if (from && source && from->Voice().Clip()) source->SetClip(from->Voice().Clip());
}

float AudioComponent::ChannelVolume() const {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const AudioManager* channels = host ? host->audioManager.Get() : nullptr;
    // Node objects carry no tag: theirs is the sound-effects volume.
    return channels ? channels->VolumeByTag("") : 1.0f;
}

void AudioComponent::Reset() {
    BaseComponent::Reset();
    if (Engine::AudioSource* source = audioSource.Get()) {
        source->Stop();
        source->Voice().SetVolume(volume * ChannelVolume());
        source->Voice().SetPitch(pitch);
    }
    time_ = 0.0f;
    pauseTime_ = 0.0f;
    isPlaying_ = false;
    isPaused_ = false;
}

void AudioComponent::Play(bool loop, float playVolume) {
    if (Engine::AudioSource* source = audioSource.Get()) {
        source->Stop();
        source->Voice().SetLoop(loop);
        source->Voice().SetTime(0.0);
        // The volume given here is for this play and is not stored; Reset goes back to the data's
        // volume. Channel 0.5 and volume 0.8 give 0.4.
        source->Voice().SetVolume(ChannelVolume() * playVolume);
        source->Play();
    }
    time_ = 0.0f;
    pauseTime_ = 0.0f;
    isPlaying_ = true;
    isPaused_ = false;
}

void AudioComponent::Play(bool loop) {
    Play(loop, volume);
}

void AudioComponent::Stop() {
    if (Engine::AudioSource* source = audioSource.Get()) source->Stop();
    time_ = 0.0f;
    pauseTime_ = 0.0f;
    isPlaying_ = false;
    isPaused_ = false;
}

void AudioComponent::Pause() {
    if (Engine::AudioSource* source = audioSource.Get()) source->Voice().Pause();
    // isPlaying_ and the clock are kept, so that UnPause goes on from the same place.
    isPaused_ = true;
}

void AudioComponent::UnPause() {
    if (Engine::AudioSource* source = audioSource.Get()) source->Voice().UnPause();
    isPaused_ = false;
}

float AudioComponent::GetTime() const {
    const Engine::AudioSource* source = audioSource.Get();
    const float heard = source ? static_cast<float>(source->Voice().Time()) : time_;
    // With the clock at 3.0, a source at 2.8 gives 2.8, one at 2.0 gives 2.5 and one at 3.2 gives
    // 3.0.
    return std::max(std::min(time_, heard), time_ - MAX_LAG);
}

void AudioComponent::Update() {
    Engine::AudioSource* source = audioSource.Get();
    // The pause is tested before the source, so that a paused sound is not taken for one that has
    // ended.
    if (isPaused_ || !isPlaying_ || !source) return;
    if (!source->IsPlaying()) {
        isPlaying_ = false;
        return;
    }
    float step = Engine::Time::UnscaledDeltaTime();
    // The first frame back from the background covers the stay, which the sound did not play through.
    if (pauseTime_ > 0.0f && step + STAY_SLACK >= pauseTime_) {
        // A step of 5.02 after a stay of 5.0 leaves 0.02; a step shorter than the stay does not
        // get here and leaves it pending.
        step = std::max(step - pauseTime_, 0.0f);
        pauseTime_ = 0.0f;
    }
    // The clock counts clip seconds, not real ones: a 0.02 step at pitch 1.5 adds 0.03.
    time_ += step * source->Voice().Pitch();
}

void AudioComponent::OnPause(bool paused) {
    const double now = Engine::Time::UnscaledNow();
    // A resume without a recorded start falls through both branches and changes nothing.
    if (paused) {
        applicationPausedTime_ = now;
    } else if (applicationPausedTime_) {
        pauseTime_ = static_cast<float>(now - *applicationPausedTime_);
        applicationPausedTime_.reset();
    }
}

} // namespace BookPlayer::Components
