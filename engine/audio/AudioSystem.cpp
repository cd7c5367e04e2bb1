/*
 * Mixes voices through OpenAL, on a sound card's context or on a loopback context that is pulled
 * block by block. Update drops finished voices, then applies changed gains and refills streams,
 * and only then, when Clocked, renders the frame's share, so that the mix works from current data.
 * The Render overloads and the Clocked path all end in RenderBlock, which hands its result to the
 * listeners of Rendered. Voices and clips are reached through one shared AudioCore, marked ready
 * once a context is current.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCore.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Also the longest block that a listener of Rendered receives in one call.
constexpr int RENDER_BLOCK_FRAMES = 1024;
// A Clocked system mixes at most this much in one Update, so that a long stall does not stall the frame after it.
constexpr double MAX_CLOCKED_SECONDS = 0.25;
constexpr ALCint VoicesOfEachKind = 128;

} // namespace

struct AudioSystem::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        if (context != nullptr) {
            // Only this device's own context is detached, so a context made current elsewhere
            // stays in place. The context is destroyed before the device that it was created on is
            // closed.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) alcCloseDevice(device);
    }
};

AudioSystem::AudioSystem(AudioOutput output) : output_(output), core_(std::make_shared<AudioCore>()) {
    if (output == AudioOutput::Device) {
        // A missing sound card is not fatal: output_ turns to Clocked and the loopback device
        // takes over, so Output() no longer answers Device.
        if (OpenDevice()) return;
        output_ = AudioOutput::Clocked;
    }
    OpenLoopback(output_);
}

AudioSystem::~AudioSystem() {
    // Voices first, since they hold clips' memory; then the clips, while the context still exists.
    for (auto& voice : core_->voices)
        voice->Release();
    core_->voices.clear();
    for (AudioClip* clip : core_->clips)
        clip->ReleaseDevice();
    core_->clips.clear();
    core_.reset();
    device_.reset();
}

bool AudioSystem::OpenDevice() {
    // Held locally until everything has worked; on an early return its destructor closes whatever
    // was opened.
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (device->device != nullptr) {
        const ALCint attributes[] = {ALC_MONO_SOURCES, VoicesOfEachKind, ALC_STEREO_SOURCES, VoicesOfEachKind, 0};
        device->context = alcCreateContext(device->device, attributes);
    }
    // A device that failed to open leaves the context null, so this one test covers all three
    // failures.
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        Log::Warning("Audio: no sound device could be opened; the app runs silent");
        return false;
    }
    device_ = std::move(device);
    core_->ready = true;
    return true;
}

void AudioSystem::OpenLoopback(AudioOutput output) {
    auto device = std::make_unique<Device>();
    // RenderBlock checks this flag, because only a loopback device can be pulled for samples.
    device->loopback = true;
    device->device = alcLoopbackOpenDeviceSOFT(nullptr);
    // Plain stereo with no head model and no limiter, so that the output is the sum of the voices.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 SAMPLE_RATE,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 VoicesOfEachKind,
                                 ALC_STEREO_SOURCES,
                                 VoicesOfEachKind,
                                 0};
    // The context is created only if the device can render exactly this format; otherwise it stays
    // null and the next test reports it.
    if (device->device != nullptr &&
        alcIsRenderFormatSupportedSOFT(device->device, SAMPLE_RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_FALSE)
        device->context = alcCreateContext(device->device, attributes);
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        // device_ stays null after this, which Update and RenderBlock test for: the system still
        // accepts calls, but Render gives silence.
        Log::Error("Audio: the software mixer could not start; no sound will play");
        return;
    }
    output_ = output;
    device_ = std::move(device);
    core_->ready = true;
}

AudioMixer& AudioSystem::Mixer() {
    return core_->mixer;
}

void AudioSystem::Update(double deltaSeconds) {
    // A null core marks a voice already released. A one-shot must be neither playing nor paused to
    // be freed: IsPlaying() is false during a pause, so without the second test a paused one would
    // be lost.
    std::erase_if(core_->voices, [](const std::shared_ptr<AudioVoiceState>& voice) {
        if (voice->core == nullptr) return true;
        if (!voice->oneShot || voice->IsPlaying() || voice->paused) return false;
        voice->Release();
        return true;
    });
    if (core_->mixer.TakeChanged()) {
        for (auto& voice : core_->voices)
            voice->ApplyGain();
    }
    for (auto& voice : core_->voices)
        voice->UpdateStream();
    if (output_ != AudioOutput::Clocked || device_ == nullptr) return;
    // The part of a frame that cannot be rendered yet is carried over, so rounding does not add
    // up. A step of 1/144 s adds 333.33 frames: 333 are mixed and about 0.33 waits for the next
    // Update. A negative step counts as 0, and the longest allowed step gives 12000 frames.
    clockedFrames_ += std::clamp(deltaSeconds, 0.0, MAX_CLOCKED_SECONDS) * SAMPLE_RATE;
    const auto frames = static_cast<std::size_t>(clockedFrames_);
    clockedFrames_ -= static_cast<double>(frames);
    scratch_.resize(frames * OUTPUT_CHANNELS);
    Render(std::span<float>(scratch_));
}

void AudioSystem::Render(std::span<float> interleavedStereo) {
    // Counted in samples, not frames: 1024 stereo frames are 2048 samples. A span of 5000 samples
    // is mixed as 2048, 2048 and 904.
    const std::size_t blockSamples = static_cast<std::size_t>(RENDER_BLOCK_FRAMES) * OUTPUT_CHANNELS;
    for (std::size_t at = 0; at < interleavedStereo.size(); at += blockSamples)
        RenderBlock(interleavedStereo.subspan(at, std::min(blockSamples, interleavedStereo.size() - at)));
}

void AudioSystem::Render(std::span<std::int16_t> interleavedStereo) {
    // The mixer produces floats, so each block is mixed here first and then converted into the
    // matching part of the caller's span.
    block_.resize(static_cast<std::size_t>(RENDER_BLOCK_FRAMES) * OUTPUT_CHANNELS);
    for (std::size_t at = 0; at < interleavedStereo.size(); at += block_.size()) {
        const std::size_t count = std::min(block_.size(), interleavedStereo.size() - at);
        const std::span<float> mixed = std::span(block_).first(count);
        RenderBlock(mixed);
        ConvertToPcm16(mixed, interleavedStereo.subspan(at, count));
    }
}

void AudioSystem::RenderBlock(std::span<float> interleavedStereo) {
    const std::size_t frames = interleavedStereo.size() / OUTPUT_CHANNELS;
    // Cleared before any early return, so a caller gets silence rather than old data when nothing
    // can be mixed. An odd last sample is no whole frame: it stays 0 and is not passed to the
    // listeners.
    std::ranges::fill(interleavedStereo, 0.0f);
    if (device_ == nullptr || !device_->loopback || frames == 0) return;
    // Tested here as well as in Update, so that a group change made since the last Update is heard
    // in this block.
    if (core_->mixer.TakeChanged()) {
        for (auto& voice : core_->voices)
            voice->ApplyGain();
    }
    alcRenderSamplesSOFT(device_->device, interleavedStereo.data(), static_cast<ALCsizei>(frames));
    rendered_.Invoke(interleavedStereo.first(frames * OUTPUT_CHANNELS));
}

AudioVoice AudioSystem::CreateVoice() {
    auto state = std::make_shared<AudioVoiceState>(*core_);
    // The list and the returned handle share the state, so it outlives a destroyed handle until
    // Update removes it.
    core_->voices.push_back(state);
    return AudioVoice(std::move(state));
}

void AudioSystem::PlayOneShot(std::shared_ptr<AudioClip> clip, float volume, AudioGroup* group) {
    if (!clip) return;
    auto state = std::make_shared<AudioVoiceState>(*core_);
    // No handle to this voice is given out, so this flag is what lets Update free it. Volume and
    // group are set before Play, so the first samples already have the right gain.
    state->oneShot = true;
    state->volume = std::clamp(volume, 0.0f, 1.0f);
    state->group = group;
    state->ApplyGain();
    state->SetClip(std::move(clip));
    state->Play();
    core_->voices.push_back(std::move(state));
}

std::size_t AudioSystem::ClipCount() const {
    return core_->clips.size();
}

std::size_t AudioSystem::VoiceCount() const {
    // Released states stay in the list until the next Update and are not counted.
    return static_cast<std::size_t>(
        std::ranges::count_if(core_->voices, [](const auto& voice) { return voice->core != nullptr; }));
}

} // namespace Engine
