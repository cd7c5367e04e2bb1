/*
 * Plays clips on OpenAL sources, one source a voice, and converts float samples to the 16-bit form
 * the buffers take. A whole clip has its single buffer attached by SetClip, and the library plays
 * it unaided. A streamed one plays from a few small buffers that StartStream fills and
 * UpdateStream refills as they are used up, so UpdateStream has to be called regularly while a
 * stream runs. A source of 0 marks a voice that is silent or released, and is tested for before
 * OpenAL is asked to act on it.
 */
#include "engine/audio/AudioCore.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float Pcm16Scale = 32768.0f;

} // namespace

// Scales by 32768 and clamps, because the 16-bit range is lopsided: 0.5 gives 16384 and -1 gives
// -32768, but 1 would give 32768 and is cut to 32767. Stops at the end of the shorter span.
void ConvertToPcm16(std::span<const float> from, std::span<std::int16_t> to) {
    const std::size_t count = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float scaled = std::nearbyint(from[i] * Pcm16Scale);
        to[i] = static_cast<std::int16_t>(std::clamp(scaled, -Pcm16Scale, Pcm16Scale - 1.0f));
    }
}

int Pcm16Format(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

AudioVoiceState::AudioVoiceState(AudioCore& owner) : core(&owner) {
    if (!owner.ready) return;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: no more voices can be made; this one stays silent");
        source = 0;
        return;
    }
    // The library caps a source's gain at its AL_MAX_GAIN, 1 by default, which would flatten
    // boosts; 20 dB is a gain of 10.
    alSourcef(source, AL_MAX_GAIN, AudioMixer::DecibelsToGain(AudioMixer::MAX_DECIBELS));
    ApplyGain();
    ApplyPitch();
    ApplyPlacement();
}

AudioVoiceState::~AudioVoiceState() {
    Release();
}

void AudioVoiceState::Release() {
    // A buffer cannot be deleted while a source holds it, so the source goes first. Zeroed ids let
    // Release run again, as it does from the destructor, without freeing anything twice.
    if (source != 0) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
    if (streamBuffers.front() != 0) {
        alDeleteBuffers(STREAM_BUFFERS, streamBuffers.data());
        streamBuffers.fill(0);
    }
    if (clip && clip->streamOwner_ == this) clip->streamOwner_ = nullptr;
    clip.reset();
    core = nullptr;
    streamActive = false;
    paused = false;
}

bool AudioVoiceState::Streaming() const {
    return clip && clip->Streamed();
}

void AudioVoiceState::SetClip(std::shared_ptr<AudioClip> newClip) {
    if (core == nullptr) return;
    Stop();
    // Detached before the old clip can go, since a buffer that a voice holds cannot be freed.
    if (source != 0) alSourcei(source, AL_BUFFER, 0);
    if (clip && clip->streamOwner_ == this) clip->streamOwner_ = nullptr;
    clip = std::move(newClip);
    startFrame = 0;
    if (source == 0 || !clip || clip->Streamed() || !clip->Loaded()) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip->buffer_));
}

void AudioVoiceState::Play() {
    if (source == 0 || !clip || !clip->Loaded()) return;
    paused = false;
    // Taken once: a position set while stopped holds for this start, and the Play after it begins
    // at 0.
    const std::int64_t frame = std::exchange(startFrame, 0);
    if (Streaming()) {
        StartStream(frame);
        return;
    }
    if (clip->buffer_ == 0) return;
    // Playing a paused source would resume it. Stopped first, it starts over, and an offset set on
    // a stopped source holds for its next play.
    alSourceStop(source);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (frame > 0) alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    alSourcePlay(source);
}

void AudioVoiceState::Stop() {
    paused = false;
    startFrame = 0;
    if (source == 0) return;
    if (Streaming())
        StopStream();
    else
        alSourceStop(source);
}

void AudioVoiceState::Pause() {
    if (source == 0 || !IsPlaying()) return;
    alSourcePause(source);
    paused = true;
}

void AudioVoiceState::UnPause() {
    if (source == 0 || !paused) return;
    paused = false;
    alSourcePlay(source);
}

bool AudioVoiceState::IsPlaying() const {
    if (source == 0 || paused) return false;
    // A stream that ran dry between two updates has a stopped source though more chunks may
    // follow, so the library's state would mislead here.
    if (Streaming()) return streamActive;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double AudioVoiceState::Time() const {
    if (!clip) return 0.0;
    const double rate = clip->Frequency();
    if (source == 0) return static_cast<double>(startFrame) / rate;
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    if (!Streaming()) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) return static_cast<double>(startFrame) / rate;
        return offset / rate;
    }
    if (!streamActive) return static_cast<double>(startFrame) / rate;
    // The offset counts from the first chunk still queued, through every later one.
    for (const Chunk& chunk : queued) {
        // When a clip of 10000 frames loops, the queue may hold 1808 frames from 8192, then 8192
        // frames from 0: offset 2000 passes the first chunk and lands on frame 192.
        if (offset < chunk.frames) return static_cast<double>(chunk.start + offset) / rate;
        offset -= chunk.frames;
    }
    return static_cast<double>(readFrame) / rate;
}

void AudioVoiceState::SetTime(double seconds) {
    if (!clip) return;
    // Held to the last frame: with 88200 frames at 44100 Hz, 5 s becomes frame 88199.
    const auto frame = std::clamp(static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0) * clip->Frequency())),
                                  std::int64_t{0}, std::max<std::int64_t>(clip->Frames() - 1, 0));
    if (!IsPlaying() && !paused) {
        startFrame = frame;
        return;
    }
    if (Streaming()) {
        // Pause does nothing on a voice already marked paused, so the mark comes off before the
        // stream restarts and Pause sets it again.
        const bool wasPaused = std::exchange(paused, false);
        StartStream(frame);
        if (wasPaused) Pause();
        return;
    }
    alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

void AudioVoiceState::SetLoop(bool value) {
    loop = value;
    if (source == 0) return;
    if (Streaming()) {
        // The decoder may have reached the end while its last chunks still play; clearing the mark
        // lets QueueChunk go back to the start. A failed decoder stays done.
        if (loop && !readerFailed) readerDone = false;
    } else {
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioVoiceState::ApplyGain() {
    if (source == 0 || core == nullptr) return;
    const AudioGroup& output = group != nullptr ? *group : core->mixer.Master();
    // ChainGain already includes the master: volume 0.5 in a group at -20 dB, under a master at 0
    // dB, gives 0.05.
    const float gain = muted ? 0.0f : volume * output.ChainGain();
    alSourcef(source, AL_GAIN, gain);
}

void AudioVoiceState::ApplyPitch() {
    if (source != 0) alSourcef(source, AL_PITCH, pitch);
}

void AudioVoiceState::ApplyPlacement() {
    if (source == 0) return;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

void AudioVoiceState::StartStream(std::int64_t frame) {
    // The clip's decoder has a single read position, so two voices reading it would take each
    // other's chunks.
    if (clip->streamOwner_ != nullptr && clip->streamOwner_ != this) clip->streamOwner_->Stop();
    clip->streamOwner_ = this;
    StopStream();
    if (streamBuffers.front() == 0) {
        alGetError();
        alGenBuffers(STREAM_BUFFERS, streamBuffers.data());
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("Audio: no memory to stream {}", clip->Name());
            streamBuffers.fill(0);
            return;
        }
        freeBuffers.assign(streamBuffers.begin(), streamBuffers.end());
    }
    readerFailed = !clip->reader_->Seek(frame);
    if (readerFailed) Log::Error("Audio: cannot seek in {}", clip->Name());
    readFrame = frame;
    readerDone = readerFailed;
    while (!freeBuffers.empty() && QueueChunk(freeBuffers.back()))
        freeBuffers.pop_back();
    streamActive = !queued.empty();
    if (streamActive) alSourcePlay(source);
}

void AudioVoiceState::StopStream() {
    streamActive = false;
    if (source == 0) return;
    alSourceStop(source);
    // Takes the whole queue off at once, which the library allows only on a source that is not
    // playing or paused; after that every stream buffer is free again.
    alSourcei(source, AL_BUFFER, 0);
    queued.clear();
    if (streamBuffers.front() != 0) freeBuffers.assign(streamBuffers.begin(), streamBuffers.end());
}

// Returns true only when the buffer was filled and queued; the callers then take it off
// freeBuffers. The second attempt serves looping: a clip of 10000 frames yields chunks of 8192 and
// 1808, then has 0 left, seeks to 0 and reads 8192 in the same call.
bool AudioVoiceState::QueueChunk(std::uint32_t buffer) {
    AudioReader& reader = *clip->reader_;
    const int channels = clip->Channels();
    for (int attempt = 0; attempt < 2 && !readerDone; ++attempt) {
        const std::int64_t left = clip->Frames() - readFrame;
        const int wanted =
            static_cast<int>(std::min<std::int64_t>(STREAM_CHUNK_FRAMES, std::max<std::int64_t>(left, 0)));
        int got = 0;
        if (wanted > 0) {
            decoded.resize(static_cast<std::size_t>(wanted) * channels);
            got = std::min(reader.Read(decoded), wanted);
        }
        if (got < 0) {
            Log::Error("Audio: decoding {} failed at {:.2f} s", clip->Name(),
                       static_cast<double>(readFrame) / clip->Frequency());
            readerFailed = readerDone = true;
            return false;
        }
        if (got > 0) {
            const std::size_t samples = static_cast<std::size_t>(got) * channels;
            pcm.resize(samples);
            ConvertToPcm16(std::span(decoded).first(samples), pcm);
            alBufferData(buffer, Pcm16Format(channels), pcm.data(),
                         static_cast<ALsizei>(samples * sizeof(std::int16_t)), clip->Frequency());
            alSourceQueueBuffers(source, 1, &buffer);
            queued.push_back(Chunk{readFrame, got});
            readFrame += got;
            return true;
        }
        // At the end: a looping stream goes back to the start once; a clip with nothing in it ends.
        if (!loop || readFrame == 0 || !reader.Seek(0)) {
            readerDone = true;
            return false;
        }
        readFrame = 0;
    }
    return false;
}

void AudioVoiceState::UnqueuePlayed() {
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    // The library hands buffers back in the order they were queued, so the front of `queued`
    // describes the one just returned.
    for (ALint i = 0; i < played && !queued.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        freeBuffers.push_back(buffer);
        queued.pop_front();
    }
}

void AudioVoiceState::UpdateStream() {
    if (source == 0 || !streamActive || !Streaming()) return;
    UnqueuePlayed();
    while (!freeBuffers.empty() && QueueChunk(freeBuffers.back()))
        freeBuffers.pop_back();
    // Read after refilling: a source that stopped by itself means the end only if no chunk could
    // be queued.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return;
    if (queued.empty())
        streamActive = false;
    else if (!paused)
        alSourcePlay(source); // ran dry between two updates
}

} // namespace Engine
