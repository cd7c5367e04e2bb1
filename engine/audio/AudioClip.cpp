/*
 * Turns encoded files, raw samples or a caller's decoder into clips that voices can play. Loading
 * from a path or from bytes opens a reader and hands it to FromReader, where the two kinds of clip
 * part: a streamed one keeps the reader, a whole one is decoded to floats, converted to 16-bit and
 * uploaded into one OpenAL buffer. A clip enters itself in the core's list by raw pointer and
 * takes itself out when destroyed, but it holds the core only weakly, so it may outlive the audio
 * system.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioCore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <algorithm>
#include <atomic>

namespace Engine {
namespace {

std::atomic<int> liveClips{0};

constexpr int DECODE_CHUNK_FRAMES = 16384;
constexpr int MAX_CHANNELS = 2;

// Decodes the whole of a reader, in chunks, so that a length claimed by a file's header allocates nothing up front.
bool DecodeAll(AudioReader& reader, const std::string& name, std::vector<float>& samples) {
    const int channels = reader.Channels();
    // At 44100 Hz the limit is 26,460,000 frames. It is tested before a chunk is appended, so
    // `samples` never grows beyond it.
    const auto maxFrames = static_cast<std::int64_t>(AudioClip::MAX_WHOLE_SECONDS * reader.Frequency());
    std::vector<float> chunk(static_cast<std::size_t>(DECODE_CHUNK_FRAMES) * channels);
    std::int64_t frames = 0;
    for (;;) {
        const int got = reader.Read(chunk);
        if (got < 0) {
            Log::Error("Audio: decoding {} failed at {:.2f} s", name, static_cast<double>(frames) / reader.Frequency());
            return false;
        }
        if (got == 0) return true;
        frames += got;
        if (frames > maxFrames) {
            Log::Error("Audio: {} is longer than {} s; load it streamed", name, AudioClip::MAX_WHOLE_SECONDS);
            return false;
        }
        // Bounds the copy to what the chunk holds, should a reader report more frames than it was
        // asked for.
        const auto taken = static_cast<std::ptrdiff_t>(std::min(got, DECODE_CHUNK_FRAMES)) * channels;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + taken);
    }
}

} // namespace

AudioClip::AudioClip(const std::shared_ptr<AudioCore>& core, std::string name, int channels, int frequency)
    : core_(core), name_(std::move(name)), channels_(channels), frequency_(frequency) {
    core->clips.push_back(this);
    ++liveClips;
}

AudioClip::~AudioClip() {
    --liveClips;
    // With the core gone there is no list to leave, and no OpenAL call is made.
    if (auto core = core_.lock()) {
        ReleaseDevice();
        std::erase(core->clips, this);
    }
}

int AudioClip::LiveCount() {
    return liveClips.load();
}

std::shared_ptr<AudioClip> AudioClip::Make(AudioSystem& system, std::string name, int channels, int frequency) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<AudioClip>(new AudioClip(system.core_, std::move(name), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Load(AudioSystem& system, const std::filesystem::path& path, AudioLoad load) {
    auto reader = SoundFileReader::Open(path);
    if (!reader) return nullptr;
    return FromReader(system, path.filename().replace_extension().string(), std::move(reader), load);
}

std::shared_ptr<AudioClip> AudioClip::Decode(AudioSystem& system, std::string name, std::vector<std::byte> bytes,
                                             AudioLoad load) {
    auto reader = SoundFileReader::Open(name, std::move(bytes));
    if (!reader) return nullptr;
    return FromReader(system, std::move(name), std::move(reader), load);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(AudioSystem& system, std::string name,
                                                  std::span<const float> interleaved, int channels, int frequency) {
    if (channels < 1 || channels > MAX_CHANNELS || frequency <= 0) {
        Log::Error("Audio: clip {} needs 1 or 2 channels and a positive rate, not {} and {}", name, channels,
                   frequency);
        return nullptr;
    }
    auto clip = Make(system, std::move(name), channels, frequency);
    if (!clip->Upload(interleaved)) return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromReader(AudioSystem& system, std::string name,
                                                 std::unique_ptr<AudioReader> reader, AudioLoad load) {
    if (!reader) return nullptr;
    const int channels = reader->Channels();
    const int frequency = reader->Frequency();
    // Tested here as well as in FromSamples, since DecodeAll sizes its chunk and its limit from
    // these values and a streamed clip never gets to FromSamples.
    if (channels < 1 || channels > MAX_CHANNELS || frequency <= 0 || reader->Frames() < 0) {
        Log::Error("Audio: clip {} needs 1 or 2 channels and a positive rate, not {} and {}", name, channels,
                   frequency);
        return nullptr;
    }
    if (load == AudioLoad::Streamed) {
        auto clip = Make(system, std::move(name), channels, frequency);
        clip->frames_ = reader->Frames();
        clip->reader_ = std::move(reader);
        return clip;
    }
    std::vector<float> samples;
    if (!DecodeAll(*reader, name, samples)) return nullptr;
    return FromSamples(system, std::move(name), samples, channels, frequency);
}

bool AudioClip::Upload(std::span<const float> interleaved) {
    // Drops a trailing partial frame: 7 stereo samples make 3 frames.
    frames_ = static_cast<std::int64_t>(interleaved.size() / channels_);
    auto core = core_.lock();
    // An empty clip, or one made without a mixing context, still counts as made: it has its
    // length, but buffer_ stays 0, which a voice's Play takes as nothing to start.
    if (frames_ == 0 || !core->ready) return true;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames_) * channels_);
    ConvertToPcm16(interleaved, pcm);
    // Clears an older error, so that the checks below see only those of the calls here.
    alGetError();
    alGenBuffers(1, &buffer_);
    if (alGetError() == AL_NO_ERROR) {
        alBufferData(buffer_, Pcm16Format(channels_), pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), frequency_);
        if (alGetError() == AL_NO_ERROR) return true;
        alDeleteBuffers(1, &buffer_);
    }
    // Zeroed so that the destructor, which runs when FromSamples drops this clip, has no buffer to
    // delete a second time.
    buffer_ = 0;
    Log::Error("Audio: no memory for clip {} ({:.1f} s)", name_, Length());
    return false;
}

void AudioClip::ReleaseDevice() {
    if (buffer_ != 0) {
        alDeleteBuffers(1, &buffer_);
        buffer_ = 0;
    }
}

} // namespace Engine
