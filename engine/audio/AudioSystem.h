#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Event.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

struct AudioCore;

enum class AudioOutput {
    // The sound card, mixed on the audio library's own thread.
    Device,
    // Mixed only when Render is called; for tests and recordings.
    Loopback,
    // Mixed by Update, as much as the frame's time step covers, and handed to Rendered. A Device system that
    // finds no sound card runs this way, so that sounds still end on time in a silent app.
    Clocked,
};

// The mixer and its output. One system at a time in a process; it may be destroyed and made again. Clips, voices and
// groups made from it go silent and inert with it. Main thread only.
class AudioSystem {
public:
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int OUTPUT_CHANNELS = 2;

    explicit AudioSystem(AudioOutput output);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    // What the system runs on: Clocked when a Device was asked for and none could be opened.
    [[nodiscard]] AudioOutput Output() const { return output_; }

    // Once a frame: frees finished one-shots and dropped voices, applies changed group volumes, refills streams and,
    // when Clocked, mixes deltaSeconds of output.
    void Update(double deltaSeconds);

    // Mixes the next frames into interleaved stereo at SAMPLE_RATE; Loopback and Clocked only (a Device system gives
    // silence). Floats are in -1..1.
    void Render(std::span<float> interleavedStereo);
    void Render(std::span<std::int16_t> interleavedStereo);
    // Every block of mixed output, interleaved stereo floats, as it is mixed.
    Event<std::span<const float>>& Rendered() { return rendered_; }

    [[nodiscard]] AudioMixer& Mixer();

    [[nodiscard]] AudioVoice CreateVoice();
    // Plays a clip on a voice of the system's own, freed by Update once it ends.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volume, AudioGroup* group = nullptr);

    [[nodiscard]] std::size_t ClipCount() const;
    [[nodiscard]] std::size_t VoiceCount() const;

private:
    friend class AudioClip;
    struct Device;

    void OpenLoopback(AudioOutput output);
    bool OpenDevice();
    void RenderBlock(std::span<float> interleavedStereo);

    AudioOutput output_;
    std::unique_ptr<Device> device_;
    std::shared_ptr<AudioCore> core_;
    Event<std::span<const float>> rendered_;
    double clockedFrames_ = 0.0;
    std::vector<float> scratch_;
    std::vector<float> block_;
};

} // namespace Engine
