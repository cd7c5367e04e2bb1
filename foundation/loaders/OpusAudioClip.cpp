/*
 * Opens an Opus file through the plugin calls and wraps it in an engine audio clip. The
 * constructor gets a handle, puts it in a shared Decoder and gives that to an OpusReader, from
 * which the clip pulls its samples. The reader keeps its own frame position, since the decoder
 * calls do not report the end. The last owner of the Decoder closes the handle.
 */
#include "foundation/loaders/OpusAudioClip.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "foundation/loaders/OpusPlugin.h"

#include <algorithm>

class OpusAudioClip::Decoder {
public:
    explicit Decoder(void* handle) : handle_(handle) {}
    ~Decoder() { OpusClose(handle_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    [[nodiscard]] void* Handle() const { return handle_; }

private:
    void* handle_;
};

namespace {

// Tells the decoder calls where the packed assets lie, once for each engine that runs, and forgets them with it.
class OpusAssets {
public:
    // Passes the root on as a C string; the plugin makes its own path from it, so the string need
    // not outlive the call.
    explicit OpusAssets(Engine::Runtime& runtime) { OpusSetAssetManager(runtime.Assets().Root().c_str()); }
    ~OpusAssets() { OpusSetAssetManager(nullptr); }
    OpusAssets(const OpusAssets&) = delete;
    OpusAssets& operator=(const OpusAssets&) = delete;
};

// Reads the clip's samples through the decoder calls, which know no end: the reader counts frames itself.
class OpusReader final : public Engine::AudioReader {
public:
    OpusReader(std::shared_ptr<OpusAudioClip::Decoder> decoder, int channels, std::int64_t frames)
        : decoder_(std::move(decoder)), channels_(channels), frames_(frames) {}

    [[nodiscard]] int Channels() const override { return channels_; }
    [[nodiscard]] int Frequency() const override { return OpusAudioClip::FREQUENCY; }
    [[nodiscard]] std::int64_t Frames() const override { return frames_; }

    int Read(std::span<float> interleaved) override {
        const auto wanted = static_cast<std::int64_t>(interleaved.size()) / channels_;
        // Limits the read to what is left: a stereo buffer of 1,024 floats wants 512 frames, but
        // with 300 left it gets 300, and the next call returns 0.
        const int frames = static_cast<int>(std::clamp<std::int64_t>(frames_ - position_, 0, wanted));
        if (frames == 0) return 0;
        // OpusRead fills the rest with silence if decoding stops early, so position_ can advance
        // by the full count.
        OpusRead(decoder_->Handle(), interleaved.data(), frames * channels_);
        position_ += frames;
        return frames;
    }
    bool Seek(std::int64_t frame) override {
        // The end itself is a valid position; reads from there return 0.
        if (frame < 0 || frame > frames_) return false;
        OpusSeek(decoder_->Handle(), static_cast<std::int32_t>(frame));
        position_ = frame;
        return true;
    }

private:
    std::shared_ptr<OpusAudioClip::Decoder> decoder_;
    int channels_;
    std::int64_t frames_;
    std::int64_t position_ = 0;
};

} // namespace

// The assets service is fetched before the file is opened, because OpusOpenFile needs its root to
// find packed paths.
OpusAudioClip::OpusAudioClip(const std::string& path) {
    (void)Engine::RuntimeService<OpusAssets>::Get();
    std::int32_t channels = 0;
    std::int32_t pcmSize = 0;
    std::int32_t seekable = 0;
    void* handle = OpusOpenFile(path.c_str(), &channels, &pcmSize, &seekable, &error);
    if (handle) opus = std::make_shared<Decoder>(handle);
    if (error != 0) return;
    // 240,000 samples per channel last exactly 5 seconds and are decoded whole; one more makes the
    // clip stream.
    const bool streamed = static_cast<double>(pcmSize) / FREQUENCY > MAX_WHOLE_SECONDS;
    clip = Engine::AudioClip::FromReader(Engine::Runtime::Current().Audio(), CLIP_NAME,
                                         std::make_unique<OpusReader>(opus, channels, pcmSize),
                                         streamed ? Engine::AudioLoad::Streamed : Engine::AudioLoad::Whole);
}

OpusAudioClip::~OpusAudioClip() {
    Unload();
}

void OpusAudioClip::Unload() {
    clip.reset();
    opus.reset();
}
