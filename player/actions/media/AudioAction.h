#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"
#include "player/audio/GlobalAudio.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {
class AudioClip;
class AudioSource;
class Object;
} // namespace Engine

namespace BookPlayer::Actions {

// A sound, played one of three ways: the target node's audio component, the action's own clip ("audio") on a
// source made for it under the scene, or, with "global", as the book's one track that survives page changes. It
// follows its audio tag (a switched-off tag pauses it), stops the scene's other "singleton" sounds as it starts,
// and completes when the sound has really played to its end; with nothing to play it completes at once.
class AudioAction : public BaseAction {
public:
    std::shared_ptr<Engine::AudioClip> audioClip;
    // The source of the own clip, on `audioGo`; none while nothing of the own clip plays.
    Engine::Handle<Engine::AudioSource> audioSource;
    bool loop = false;
    bool singleton = false;
    bool global = false;
    // None: an untagged sound, always on.
    std::optional<std::string> tag;
    std::string audioKey;
    // A component or own-clip sound is playing (never set for the book's track).
    bool playing = false;
    bool paused = false;
    // The source has been seen playing past its start since the action started.
    bool hwPlaying = false;
    Engine::Handle<Node> audioNode;
    Engine::Handle<Engine::Object> audioGo;
    Engine::Handle<GlobalAudio::SubAudio> globalSubAudio;

    [[nodiscard]] float Volume() const { return volume_; }
    // A factor on the tag's volume; reaches what plays now and what the next start plays.
    void SetVolume(float value);

    void Initialize(const DataTree::Map& data) override;
    void StopPlaying() override;
    void Start() override;
    void Stop() override;
    void ResetAction() override;
    void Pause() override;
    void Unpause() override;
    // Watches for the end of the sound.
    void Update() override;

    void OnTagStateChange(const std::string& changed, bool on);
    void PauseAudio();
    void UnpauseAudio();
    // The book's track player under the project's object, made there on first use; none without a project.
    [[nodiscard]] GlobalAudio* GetGlobalAudio();

private:
    void OnClip(const std::shared_ptr<Engine::AudioClip>& clip);
    void StopOtherSingletons();
    void StartGlobal();
    void PlayOwnClip();
    // The source whose end is watched: the target's audio component's, else the own one with its clip.
    [[nodiscard]] Engine::AudioSource* WatchedSource() const;
    [[nodiscard]] bool TagIsOn() const;
    [[nodiscard]] float TagVolume() const;

    float volume_ = 1.0f;
    Engine::Connection tagChanges_;
};

} // namespace BookPlayer::Actions
