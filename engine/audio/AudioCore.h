#pragma once

// Shared state of one AudioSystem, its voices and its clips; used only by the audio module's sources.

#include "engine/audio/AudioMixer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

// Floats in -1..1 to 16-bit samples; a 16-bit file read as floats converts back exactly.
void ConvertToPcm16(std::span<const float> from, std::span<std::int16_t> to);
// The library's sample format for 16-bit samples with this many channels (1 or 2).
int Pcm16Format(int channels);

class AudioClip;
class AudioGroup;
struct AudioVoiceState;

// Owned by the AudioSystem alone: clips watch it through weak pointers, and voices lose their pointer to it when
// the system releases them.
struct AudioCore {
    AudioMixer mixer;
    // False when no mixing context could be made: voices and clips then hold no library objects.
    bool ready = false;
    std::vector<std::shared_ptr<AudioVoiceState>> voices;
    std::vector<AudioClip*> clips;
};

// The state behind an AudioVoice handle (or a one-shot of the system's). Every library object it holds is freed
// by Release, which the handle, the system's reaping and the system's end call.
struct AudioVoiceState {
    static constexpr int STREAM_BUFFERS = 3;
    static constexpr int STREAM_CHUNK_FRAMES = 8192;

    explicit AudioVoiceState(AudioCore& owner);
    AudioVoiceState(const AudioVoiceState&) = delete;
    AudioVoiceState& operator=(const AudioVoiceState&) = delete;
    ~AudioVoiceState();

    void Release();

    void SetClip(std::shared_ptr<AudioClip> newClip);
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] double Time() const;
    void SetTime(double seconds);
    void SetLoop(bool value);

    void ApplyGain();
    void ApplyPitch();
    void ApplyPlacement();
    // Once a frame: queues decoded chunks in place of played ones, and restarts a stream that ran dry.
    void UpdateStream();

    AudioCore* core;
    std::uint32_t source = 0;
    std::shared_ptr<AudioClip> clip;
    AudioGroup* group = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool muted = false;
    bool paused = false;
    bool oneShot = false;
    // Frame at which the next Play starts.
    std::int64_t startFrame = 0;

private:
    struct Chunk {
        std::int64_t start;
        int frames;
    };

    [[nodiscard]] bool Streaming() const;
    void StartStream(std::int64_t frame);
    void StopStream();
    bool QueueChunk(std::uint32_t buffer);
    void UnqueuePlayed();

    std::array<std::uint32_t, STREAM_BUFFERS> streamBuffers{};
    std::vector<std::uint32_t> freeBuffers;
    std::deque<Chunk> queued;
    std::int64_t readFrame = 0;
    bool streamActive = false;
    bool readerDone = false;
    bool readerFailed = false;
    std::vector<float> decoded;
    std::vector<std::int16_t> pcm;
};

} // namespace Engine
