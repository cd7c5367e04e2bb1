/*
 * Plays one long-running track at a time and lets the old one fade out while the next begins.
 * GlobalAudio holds only a handle to the current SubAudio; each SubAudio sits on a child object,
 * registers for its clip, starts when Arrived gets it, and destroys that object when the fade in
 * Stop is over. Tag switches come from the audio manager's event and reach the current track only.
 * Tween callbacks carry handles, because a track can go before they run.
 */
#include "player/audio/GlobalAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/audio/AudioManager.h"
#include "player/model/Project.h"

namespace BookPlayer {

// Must run after the audio manager's own Initialize, which clears onChange and would drop this
// connection.
void GlobalAudio::Initialize() {
    const Player* owner = player.Get();
    if (!owner || !owner->audioManager) return;
    tagChanges_ = Engine::Connection(owner->audioManager->onChange, Engine::Bind(this, &GlobalAudio::OnTagStateChange));
}

GlobalAudio::SubAudio* GlobalAudio::Play(const std::string& key, bool loop, float volume, float pitch,
                                         const std::string& tag, std::function<void()> onComplete) {
    // IsPlaying turns true only once the clip has arrived, so asking again for a key that is still
    // loading replaces the track.
    if (SubAudio* current = currentAudio.Get(); current && current->IsPlaying() && current->audioKey == key)
        return current;
    Stop();
    Engine::Object& holder = Engine::Object::Create(key, &GetObject());
    auto& track = holder.AddBehaviour<SubAudio>();
    currentAudio = &track;
    // Set before the track starts, so that it is in place whenever the clip arrives.
    track.onComplete = std::move(onComplete);
    if (Player* owner = player.Get()) track.Play(*owner, key, loop, volume, pitch, tag);
    return &track;
}

void GlobalAudio::Stop() {
    if (SubAudio* current = currentAudio.Get()) current->Stop();
    // Letting go of the handle allows Play to install the next track during the fade; tag switches
    // no longer reach the old one.
    currentAudio = nullptr;
}

void GlobalAudio::OnTagStateChange(const std::string& tag, bool on) {
    SubAudio* current = currentAudio.Get();
    if (!current || current->audioTag != tag) return;
    // Recorded even while the clip is still loading: Arrived reads it and starts the track paused.
    current->paused = !on;
    Engine::AudioSource* source = current->audioSource.Get();
    if (!source) return;
    if (on && !source->IsPlaying()) source->Voice().UnPause();
    if (!on && source->IsPlaying()) source->Voice().Pause();
}

float GlobalAudio::SubAudio::Volume() const {
    const Engine::AudioSource* source = audioSource.Get();
    return source ? source->Voice().Volume() : 0.0f;
}

void GlobalAudio::SubAudio::SetVolume(float volume) {
    if (Engine::AudioSource* source = audioSource.Get()) source->Voice().SetVolume(volume);
}

AssetsManager* GlobalAudio::SubAudio::Assets() const {
    const Player* owner = player.Get();
    return owner ? owner->assetsManager.Get() : nullptr;
}

void GlobalAudio::SubAudio::Play(Player& owner, const std::string& key, bool looping, float volume, float pitch,
                                 const std::string& tag) {
    player = &owner;
    audioKey = key;
    audioTag = tag;
    loop = looping;
    // A volume of 0.5 under a music volume of 0.8 gives 0.4. The source itself starts silent, and
    // the fade in Arrived climbs to this value.
    targetVolume_ = volume * (owner.audioManager ? owner.audioManager->VolumeByTag(tag) : 1.0f);
    auto& source = GetObject().AddBehaviour<Engine::AudioSource>();
    source.Voice().SetVolume(0.0f);
    source.Voice().SetLoop(looping);
    source.Voice().SetPitch(pitch);
    // Not through the scene channel, which every switch, popup and finger turn fades out: the book-wide track
    // outlives them at its own volume.
    audioSource = &source;
    paused = owner.audioManager && !owner.audioManager->Get(tag);
    AssetsManager* assets = Assets();
    const Project* book = owner.project.Get();
    if (!assets || !book) return;
    // Registered before the load is asked for, so the arriving clip finds its callback.
    assetRegister = assets->Register<Engine::AudioClip>(*book, key, Engine::Bind(this, &SubAudio::Arrived));
    assets->Load(std::set<std::string, std::less<>>{key}, nullptr);
}

void GlobalAudio::SubAudio::Arrived(const std::shared_ptr<Engine::AudioClip>& clip) {
    Engine::AudioSource* source = audioSource.Get();
    if (!clip) {
        if (source) source->SetClip(nullptr);
        return;
    }
    // Only the first arrival starts the sound; a later one, or one that meets a dying object, is
    // ignored.
    if (isPlaying_ || !source || GetObject().IsDestroying()) return;
    isPlaying_ = true;
    source->SetClip(clip);
    source->Play();
    if (paused) source->Voice().Pause();
    const Engine::Handle<SubAudio> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->From(source->Voice().Volume())
        ->To(targetVolume_)
        ->OnUpdate([self](float volume) {
            if (SubAudio* track = self.Get()) track->SetVolume(volume);
        })
        ->Start(TweenTarget(this));
    if (loop) return;
    Tween::Delay(static_cast<float>(clip->Length()), [self] {
        SubAudio* track = self.Get();
        if (!track) return;
        track->isPlaying_ = false;
        // The completion is taken out of the field before it runs, so it cannot run twice. It may
        // remove the track, hence the second look at the handle.
        if (track->onComplete) std::exchange(track->onComplete, nullptr)();
        if (SubAudio* still = self.Get()) still->Stop();
    })->Start(TweenTarget(this));
}

void GlobalAudio::SubAudio::Stop() {
    // Ends the fade-in, which would fight the fade-out, and the end-of-clip timer, so a track
    // stopped early does not report completion.
    Tween::Stop(TweenTarget(this));
    const Engine::Handle<SubAudio> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->From(Volume())
        ->To(0.0f)
        ->OnUpdate([self](float volume) {
            if (SubAudio* track = self.Get()) track->SetVolume(volume);
        })
        ->OnComplete([self] {
            SubAudio* track = self.Get();
            if (!track) return;
            track->isPlaying_ = false;
            if (Engine::AudioSource* source = track->audioSource.Get()) source->Stop();
            track->audioKey.clear();
            if (track->assetRegister) {
                if (AssetsManager* assets = track->Assets()) assets->UnRegister(track->assetRegister);
                track->assetRegister = nullptr;
            }
            track->GetObject().Destroy();
        })
        ->Start(TweenTarget(this));
}

void GlobalAudio::SubAudio::OnDestroy() {
    isPlaying_ = false;
    Tween::Stop(TweenTarget(this));
}

} // namespace BookPlayer
