/*
 * Plays a sound by one of three routes: a track of the book's shared GlobalAudio, the target
 * node's AudioComponent, or the action's own clip on a source it makes. Start picks the route.
 * Update watches the voice of the last two and completes the action when it ends, while a global
 * track reports through the callback handed to it. Tag changes and scene pauses share the one
 * paused flag, set and cleared by PauseAudio and UnpauseAudio.
 */
#include "player/actions/media/AudioAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/components/AudioComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {
namespace {

Components::AudioComponent* AudioOf(const Engine::Handle<Node>& target) {
    Node* node = target.Get();
    return node ? node->audioComponent.Get() : nullptr;
}

} // namespace

void AudioAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    loop = ActionData::Flag(data, "loop", false);
    singleton = ActionData::Flag(data, "singleton", false);
    global = ActionData::Flag(data, "global", false);
    tag = ActionData::Text(data, "tag");
    volume_ = 1.0f;
    Player* owner = player.Get();
    if (const auto audio = HashtableExtensions::Get<DataTree::MapPtr>(data, "audio", nullptr)) {
        audioKey = ActionData::Text(*audio, "key").value_or("");
        const auto locales = HashtableExtensions::Get<DataTree::MapPtr>(*audio, "locales", nullptr);
        const DataTree::Value* entry = locales && owner ? locales->Find(owner->locale) : nullptr;
        // The locale's entry replaces the key; an entry without one leaves the general key in
        // place.
        if (const auto* level = entry ? entry->If<DataTree::MapPtr>() : nullptr; level && *level)
            audioKey = ActionData::Text(**level, "key").value_or(audioKey);
        const Scene* owning = scene.Get();
        if (owner && owner->assetsManager && owning && !audioKey.empty())
            owner->assetsManager->Register<Engine::AudioClip>(*owning, audioKey, Bind(&AudioAction::OnClip));
    }
    if (!global && owner && owner->audioManager)
        tagChanges_ = Engine::Connection(owner->audioManager->onChange, Bind(&AudioAction::OnTagStateChange));
}

void AudioAction::OnClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    audioClip = clip;
    if (Engine::AudioSource* source = audioSource.Get()) source->SetClip(clip);
}

bool AudioAction::TagIsOn() const {
    const Player* owner = player.Get();
    const AudioManager* audio = owner ? owner->audioManager.Get() : nullptr;
    return !audio || audio->Get(tag.value_or(""));
}

float AudioAction::TagVolume() const {
    const Player* owner = player.Get();
    const AudioManager* audio = owner ? owner->audioManager.Get() : nullptr;
    return audio ? audio->VolumeByTag(tag.value_or("")) : 1.0f;
}

// The holder is made on first need under the book's object and found there by later calls, so the
// global actions of one book share it.
GlobalAudio* AudioAction::GetGlobalAudio() {
    Project* book = project.Get();
    if (!book) return nullptr;
    if (auto* found = book->GetObject().GetBehaviourInChildren<GlobalAudio>()) return found;
    Engine::Object& holder = Engine::Object::Create(std::string(GlobalAudio::OBJECT_NAME), &book->GetObject());
    holder.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    holder.GetTransform().SetLocalScale(glm::vec3(1.0f));
    auto& made = holder.AddBehaviour<GlobalAudio>();
    // Set ahead of Initialize, so that the player is already there when it runs.
    made.player = player;
    made.Initialize();
    return &made;
}

void AudioAction::StopOtherSingletons() {
    const Scene* owning = scene.Get();
    if (!owning) return;
    // A copy: a stopped sound's relations may change the scene's actions.
    const auto others = owning->allSceneActions;
    for (const auto& action : others) {
        auto* other = dynamic_cast<AudioAction*>(action.get());
        // This action is left out, or a singleton would stop itself on its own start.
        if (other && other != this && other->singleton) other->Stop();
    }
}

void AudioAction::Start() {
    // Kept alive through the relations of the sounds it stops and of its own exits.
    const auto self = shared_from_this();
    if (singleton) StopOtherSingletons();
    if (global) {
        StartGlobal();
        BaseAction::Start();
        return;
    }
    Components::AudioComponent* component = AudioOf(targetNode);
    if (component) {
        // Remembers the node whose component was started, so StopPlaying stops that one even if
        // targetNode has changed since.
        audioNode = targetNode;
        component->Play(loop, volume_);
        playing = true;
        hwPlaying = false;
    } else if (audioClip) {
        PlayOwnClip();
    }
    paused = false;
    // With the tag off the sound is started and paused at once rather than skipped, so turning the
    // tag on later lets it be heard.
    if (!TagIsOn()) {
        OnTagStateChange(tag.value_or(""), false);
    } else if (ScenePaused()) {
        PauseAudio();
    }
    BaseAction::Start();
    // With nothing to play, Update would have no end to notice, so the action completes here.
    if (!component && !audioClip) Complete();
}

void AudioAction::StartGlobal() {
    std::string key = audioKey;
    float level = 1.0f;
    float pitch = 1.0f;
    // The node's component, when there is one, supplies key, level and pitch in place of the
    // action's own key. A component volume of 0.5 and an action volume of 0.8 give 0.4.
    if (const Components::AudioComponent* component = AudioOf(targetNode)) {
        key = component->GetAudioKey();
        level = component->volume;
        pitch = component->pitch;
    }
    if (key.empty()) return;
    GlobalAudio* tracks = GetGlobalAudio();
    if (!tracks) return;
    // Completion is kept only by the start that began the track: the same track started again goes on as it is.
    globalSubAudio = tracks->Play(key, loop, level * volume_, pitch, tag.value_or(""), Bind(&AudioAction::Complete));
}

void AudioAction::PlayOwnClip() {
    Engine::AudioSource* source = audioSource.Get();
    if (source) {
        source->Stop();
    } else {
        source = MakeSceneAudioSource();
        if (!source) return;
        // Kept beside the source so that StopPlaying can destroy the object made here.
        audioGo = &source->GetObject();
        audioSource = source;
    }
    source->SetClip(audioClip);
    source->Voice().SetLoop(loop);
    source->Voice().SetTime(0.0);
    source->Voice().SetVolume(volume_ * TagVolume());
    source->Play();
    playing = true;
    hwPlaying = false;
}

// Follows the same order as Start: the node's component comes before the action's own clip.
Engine::AudioSource* AudioAction::WatchedSource() const {
    if (const Components::AudioComponent* component = AudioOf(targetNode)) return component->audioSource.Get();
    return audioClip ? audioSource.Get() : nullptr;
}

void AudioAction::Update() {
    // A paused voice may look like an ended one, so it is not judged until it goes on.
    if (!playing || paused) return;
    const Engine::AudioSource* source = WatchedSource();
    if (!source) return;
    const auto& voice = source->Voice();
    const double at = voice.Time();
    if (voice.IsPlaying() && at != 0.0) hwPlaying = true;
    const auto& clip = voice.Clip();
    // A voice that is silent at time 0 may not have begun yet, or may have ended and gone back;
    // hwPlaying tells the two apart. Silent at 0 waits, playing at 0.2 sets the flag, and silent
    // at 0 after that completes. A missing or empty clip is not waited for.
    const bool notBegun = clip && clip->Length() > 0.0 && !hwPlaying && at == 0.0;
    if (voice.IsPlaying() || notBegun) return;
    // The flags are cleared before Complete, so if that leads to a new start of this action, the
    // new run's state is not wiped.
    playing = false;
    hwPlaying = false;
    Complete();
}

void AudioAction::OnTagStateChange(const std::string& changed, bool on) {
    // In a paused scene no tag change may bring the sound back; Unpause does so later if the tag
    // is on by then.
    if (ScenePaused()) {
        PauseAudio();
        return;
    }
    if (!playing || changed != tag.value_or("")) return;
    if (on) {
        UnpauseAudio();
    } else {
        PauseAudio();
    }
}

void AudioAction::PauseAudio() {
    if (!playing || paused) return;
    if (Components::AudioComponent* component = AudioOf(targetNode)) {
        component->Pause();
    } else if (Engine::AudioSource* source = audioSource.Get()) {
        source->Voice().Pause();
    }
    paused = true;
}

void AudioAction::UnpauseAudio() {
    // The tag is tested here, so the end of a scene pause does not wake a sound whose tag is off.
    if (!playing || !paused || !TagIsOn()) return;
    if (Components::AudioComponent* component = AudioOf(targetNode)) {
        component->UnPause();
    } else if (Engine::AudioSource* source = audioSource.Get()) {
        source->Voice().UnPause();
    }
    paused = false;
}

void AudioAction::Pause() {
    BaseAction::Pause();
    if (!global) PauseAudio();
}

void AudioAction::Unpause() {
    BaseAction::Unpause();
    if (!global) UnpauseAudio();
}

void AudioAction::SetVolume(float value) {
    // An unchanged value leaves the voices alone. Otherwise a tag volume of 0.5 and a value of 0.8
    // set them to 0.4.
    if (value == volume_) return;
    volume_ = value;
    if (playing) {
        if (Engine::AudioSource* source = audioSource.Get()) source->Voice().SetVolume(TagVolume() * value);
        if (Components::AudioComponent* component = AudioOf(targetNode)) {
            if (Engine::AudioSource* source = component->audioSource.Get())
                source->Voice().SetVolume(TagVolume() * value);
        }
    }
    if (GlobalAudio::SubAudio* track = globalSubAudio.Get(); track && track->IsPlaying())
        track->SetVolume(value * TagVolume());
}

// Fires no relation itself; Stop does that. The source is stopped before its object is destroyed,
// and the cleared handles make the next PlayOwnClip create a new one.
void AudioAction::StopPlaying() {
    hwPlaying = false;
    playing = false;
    paused = false;
    if (Components::AudioComponent* component = AudioOf(audioNode)) component->Stop();
    audioNode = nullptr;
    if (Engine::AudioSource* source = audioSource.Get()) {
        Tween::Stop(TweenTarget(source));
        source->Stop();
    }
    if (Engine::Object* made = audioGo.Get()) made->Destroy();
    audioSource = nullptr;
    audioGo = nullptr;
}

void AudioAction::Stop() {
    // Read first, because StopPlaying clears the flag and "Stop" is to fire only for a sound that
    // was under way.
    const bool wasPlaying = playing;
    if (global) {
        if (GlobalAudio* tracks = GetGlobalAudio()) tracks->Stop();
        globalSubAudio = nullptr;
    }
    StopPlaying();
    if (wasPlaying) InvokeRelations("Stop");
}

void AudioAction::ResetAction() {
    BaseAction::ResetAction();
    playing = false;
    paused = false;
    hwPlaying = false;
    // Goes back to the component's volume, undoing earlier SetVolume calls; without a component
    // the last value stays.
    if (const Components::AudioComponent* component = AudioOf(targetNode)) volume_ = component->volume;
}

} // namespace BookPlayer::Actions
