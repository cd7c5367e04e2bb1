#pragma once

#include "engine/audio/AudioReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class AudioSystem;
struct AudioCore;
struct AudioVoiceState;

// Whole clips are decoded once into the mixer's memory; streamed clips keep their decoder and are read in chunks
// while they play, which suits long music and narration.
enum class AudioLoad { Whole, Streamed };

// Samples that voices play. Shared: voices keep the clip they play alive. Its mixer memory goes with the
// AudioSystem that made it; afterwards Loaded() is false and voices of a newer system play nothing from it.
//
// A streamed clip has one decoder, so it plays on one voice at a time: starting it on a second voice stops the first.
class AudioClip {
public:
    // WAV, Ogg (Vorbis, Opus) and MP3, mono or stereo. Null, with one error line, when the file is missing, not
    // audio, or longer than MAX_WHOLE_SECONDS for a whole clip.
    static std::shared_ptr<AudioClip> Load(AudioSystem& system, const std::filesystem::path& path,
                                           AudioLoad load = AudioLoad::Whole);
    // The same from an encoded file's bytes, which a streamed clip keeps.
    static std::shared_ptr<AudioClip> Decode(AudioSystem& system, std::string name, std::vector<std::byte> bytes,
                                             AudioLoad load = AudioLoad::Whole);
    // Interleaved samples in -1..1, copied.
    static std::shared_ptr<AudioClip> FromSamples(AudioSystem& system, std::string name,
                                                  std::span<const float> interleaved, int channels, int frequency);
    // A clip fed by a decoder of the caller's; a whole clip reads it to the end now and drops it.
    static std::shared_ptr<AudioClip> FromReader(AudioSystem& system, std::string name,
                                                 std::unique_ptr<AudioReader> reader, AudioLoad load);

    static constexpr double MAX_WHOLE_SECONDS = 600.0;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] int Channels() const { return channels_; }
    [[nodiscard]] int Frequency() const { return frequency_; }
    [[nodiscard]] std::int64_t Frames() const { return frames_; }
    // Seconds.
    [[nodiscard]] double Length() const { return static_cast<double>(frames_) / frequency_; }
    [[nodiscard]] bool Streamed() const { return reader_ != nullptr; }
    [[nodiscard]] bool Loaded() const { return !core_.expired(); }

    // Clips alive in the process, for leak checks and the state's "live" counts.
    static int LiveCount();

private:
    friend class AudioSystem;
    friend struct AudioVoiceState;

    AudioClip(const std::shared_ptr<AudioCore>& core, std::string name, int channels, int frequency);
    static std::shared_ptr<AudioClip> Make(AudioSystem& system, std::string name, int channels, int frequency);
    bool Upload(std::span<const float> interleaved);
    // Called when the system goes: frees the mixer memory while the context still exists.
    void ReleaseDevice();

    std::weak_ptr<AudioCore> core_;
    std::string name_;
    int channels_;
    int frequency_;
    std::int64_t frames_ = 0;
    std::uint32_t buffer_ = 0;
    std::unique_ptr<AudioReader> reader_;
    AudioVoiceState* streamOwner_ = nullptr;
};

} // namespace Engine
