#pragma once

#include "engine/core/Handle.h"
#include "player/components/BaseComponent.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace BookPlayer::Components {

// One sound of a node: a clip chosen by the reading locale, loaded through the asset manager and played on an audio
// source of the node's object, which feeds the scene's mixer group (the popup's in a popup scene). It keeps a play
// clock of its own for read-along highlighting: seconds of the clip heard so far, which does not count the time the
// app spent in the background.
class AudioComponent : public BaseComponent {
public:
    // GetTime trails the clock by at most this, in seconds, when the source reports an earlier position.
    static constexpr float MAX_LAG = 0.5f;

    Engine::Handle<Engine::AudioSource> audioSource;
    float volume = 1.0f;
    float pitch = 1.0f;

    [[nodiscard]] bool IsPlaying() const { return isPlaying_; }
    [[nodiscard]] bool IsPaused() const { return isPaused_; }

    // "key" (the clip, and what GetAudioKey returns), "volume", "pitch", and per locale (or "default") a map whose
    // "key" names the clip of that locale.
    void Initialize(const DataTree::MapPtr& data) override;
    // Stopped, at the volume and pitch of the data, the clock at 0.
    void Reset() override;
    // Plays the clip that the other component holds, for a copy of its node made after the clip arrived. The clip is
    // shared and lives as long as either holds it.
    void ShareClip(const AudioComponent& original);

    // From the start, at the channel volume times `volume`.
    void Play(bool loop, float volume);
    void Play(bool loop);
    void Stop();
    void Pause();
    void UnPause();
    // The position to highlight at, in seconds: the clock, or the source's own position when that is earlier, but
    // never more than MAX_LAG behind the clock.
    [[nodiscard]] float GetTime() const;
    [[nodiscard]] const std::string& GetAudioKey() const { return audioKey_; }

    void Update() override;
    void OnPause(bool paused) override;

protected:
    void SetIsPlaying(bool value) { isPlaying_ = value; }
    void SetIsPaused(bool value) { isPaused_ = value; }

private:
    void OnClip(const std::shared_ptr<Engine::AudioClip>& clip);
    [[nodiscard]] float ChannelVolume() const;

    bool isPlaying_ = false;
    bool isPaused_ = false;
    // Seconds of the clip played, by the frame clock.
    float time_ = 0.0f;
    // The last stay in the background, still to be taken off the clock, in seconds.
    float pauseTime_ = 0.0f;
    // The unscaled clock when the app went to the background; none while it is in front.
    std::optional<double> applicationPausedTime_;
    std::string audioKey_;
};

} // namespace BookPlayer::Components
