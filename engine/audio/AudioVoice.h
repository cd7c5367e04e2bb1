#pragma once

#include <memory>

namespace Engine {

class AudioClip;
class AudioGroup;
struct AudioVoiceState;

// One playing sound: a clip, its volume, pitch and place, routed through a mixer group. Made by
// AudioSystem::CreateVoice; move-only. It dies with the AudioSystem: afterwards every call does nothing and
// IsPlaying() is false. Destroying the voice stops its sound.
class AudioVoice {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 8.0f;

    AudioVoice() = default;
    AudioVoice(AudioVoice&& other) noexcept;
    AudioVoice& operator=(AudioVoice&& other) noexcept;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;
    ~AudioVoice();

    // False for a default voice and once the system is gone.
    [[nodiscard]] bool Valid() const;

    [[nodiscard]] const std::shared_ptr<AudioClip>& Clip() const;
    // Stops the voice first.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Plays the clip from the start, or from the time set while stopped.
    void Play();
    void Stop();
    // Only a playing voice pauses; only a paused one resumes.
    void Pause();
    void UnPause();
    // False while paused.
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPaused() const;

    // Seconds into the clip; when stopped, where the next Play starts.
    [[nodiscard]] double Time() const;
    void SetTime(double seconds);

    // 0..1, multiplied by the gains of the output group and its ancestors.
    [[nodiscard]] float Volume() const;
    void SetVolume(float volume);
    // A speed factor that also shifts the pitch; MIN_PITCH..MAX_PITCH.
    [[nodiscard]] float Pitch() const;
    void SetPitch(float pitch);
    [[nodiscard]] bool Loop() const;
    void SetLoop(bool loop);
    // Silent, but the clip goes on playing.
    [[nodiscard]] bool Muted() const;
    void SetMuted(bool muted);

    // Null means the master group. The group must belong to this voice's system.
    [[nodiscard]] AudioGroup* Group() const;
    void SetGroup(AudioGroup* group);

private:
    friend class AudioSystem;
    explicit AudioVoice(std::shared_ptr<AudioVoiceState> state) : state_(std::move(state)) {}
    void Release();

    std::shared_ptr<AudioVoiceState> state_;
};

} // namespace Engine
