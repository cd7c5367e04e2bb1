/*
 * Encodes tones to Opus files and checks what comes back at two levels. Opened wraps the plugin's
 * C-style calls and is used to check length, seeking, silence past the end and refused files.
 * OpusAudioClipTest works through clips: which ones are decoded whole or streamed, and, by
 * recording the mixer's output, what is heard. Decoding is lossy, so sound is judged by its
 * loudness (Rms) and pitch (Hertz) and not sample by sample.
 */
#include "foundation/loaders/OpusAudioClip.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "foundation/loaders/OpusPlugin.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <opus/opusenc.h>
#include <opus/opusfile.h>
#include <span>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The rate opusfile decodes at, so frame counts written and read back can be compared without
// conversion.
constexpr int RATE = 48000;
constexpr double TONE_HERTZ = 440.0;

// `frames` samples per channel of a 440 Hz tone in every channel, silent from `silentFrom` on.
std::vector<float> Tone(int frames, int channels, int silentFrom = -1) {
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // A negative silentFrom means no silence; Tone(48000, 2, 24000) sounds for half a second
        // and is then silent for as long.
        const bool silent = silentFrom >= 0 && i >= silentFrom;
        const auto value =
            silent ? 0.0f : 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * TONE_HERTZ * i / RATE));
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i) * channels + c] = value;
    }
    return samples;
}

fs::path WriteOpus(const fs::path& path, const std::vector<float>& samples, int channels) {
    OggOpusComments* comments = ope_comments_create();
    int error = 0;
    // Mapping family 0 holds mono and stereo only; more channels need family 1.
    OggOpusEnc* encoder = ope_encoder_create_file(path.c_str(), comments, RATE, channels, channels > 2 ? 1 : 0, &error);
    EXPECT_EQ(error, 0);
    if (encoder) {
        // The encoder counts samples per channel: 96000 floats in stereo are 48000.
        EXPECT_EQ(ope_encoder_write_float(encoder, samples.data(), static_cast<int>(samples.size()) / channels), 0);
        // Draining writes out what the encoder still buffers; without it the end of the tone would
        // be missing from the file.
        EXPECT_EQ(ope_encoder_drain(encoder), 0);
        ope_encoder_destroy(encoder);
    }
    ope_comments_destroy(comments);
    return path;
}

double Rms(std::span<const float> samples) {
    double sum = 0.0;
    for (const float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// One channel's frequency, from its upward zero crossings.
double Hertz(std::span<const float> interleaved, int channels, int channel) {
    // A quarter second of 440 Hz, 12000 frames, has 110 upward crossings, and 110 * 48000 / 12000
    // = 440. One crossing more or less shifts that result by 4 Hz, so shorter stretches need wider
    // tolerances.
    int crossings = 0;
    const std::size_t frames = interleaved.size() / channels;
    for (std::size_t i = 1; i < frames; ++i) {
        if (interleaved[(i - 1) * channels + channel] < 0.0f && interleaved[i * channels + channel] >= 0.0f)
            ++crossings;
    }
    return crossings * static_cast<double>(RATE) / static_cast<double>(frames);
}

struct Opened {
    void* handle = nullptr;
    int32_t channels = 0, pcmSize = 0, seekable = 0, error = 0;
    explicit Opened(const fs::path& path) {
        handle = OpusOpenFile(path.c_str(), &channels, &pcmSize, &seekable, &error);
    }
    // Runs for a refused file too, so OpusClose must accept a null handle. Copying is deleted
    // because two copies would close the same handle.
    ~Opened() { OpusClose(handle); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    std::vector<float> Read(int frames) {
        // Filled with 7, far outside the tone's range, so that samples OpusRead left untouched
        // would stand out. The count passed on covers all channels, not frames.
        std::vector<float> samples(static_cast<std::size_t>(frames) * channels, 7.0f);
        OpusRead(handle, samples.data(), static_cast<int32_t>(samples.size()));
        return samples;
    }
};

TEST(OpusPlugin, DecodesSeeksAndEndsInSilence) {
    const Testing::TempFolder folder;
    const fs::path path = WriteOpus(folder.Path() / "tone.opus", Tone(RATE, 2, RATE / 2), 2);
    Opened opened(path);
    ASSERT_NE(opened.handle, nullptr);
    EXPECT_EQ(opened.error, 0);
    EXPECT_EQ(opened.channels, 2);
    EXPECT_EQ(opened.pcmSize, RATE) << "the exact length, pre-skip and padding trimmed";
    EXPECT_EQ(opened.seekable, 1);

    const auto start = opened.Read(RATE / 4);
    EXPECT_NEAR(Rms(start), 0.5 / std::numbers::sqrt2, 0.03);
    EXPECT_NEAR(Hertz(start, 2, 0), TONE_HERTZ, 8.0);
    EXPECT_NEAR(Hertz(start, 2, 1), TONE_HERTZ, 8.0);

    OpusSeek(opened.handle, RATE * 3 / 4);
    EXPECT_LT(Rms(opened.Read(RATE / 8)), 0.02) << "the silent half";
    OpusSeek(opened.handle, RATE / 8);
    EXPECT_GT(Rms(opened.Read(RATE / 8)), 0.3);
    // Seeks beyond either end must do no harm: the next one still has to land exactly.
    OpusSeek(opened.handle, RATE * 2);
    OpusSeek(opened.handle, -5);

    OpusSeek(opened.handle, RATE - 100);
    // 100 frames are left, which is 200 stereo samples; from index 200 on the plugin has to write
    // zeros itself, or the filler of 7 would remain.
    const auto tail = opened.Read(400);
    for (std::size_t i = 200; i < tail.size(); ++i)
        ASSERT_EQ(tail[i], 0.0f) << "past the end at " << i;
    OpusClose(nullptr);
}

TEST(OpusPlugin, OpensPackedAssetsAndRefusesWhatIsNotOpus) {
    const Testing::TempFolder folder;
    fs::create_directories(folder.Path() / "sounds");
    WriteOpus(folder.Path() / "sounds" / "owl.opus", Tone(RATE / 10, 1), 1);
    WriteOpus(folder.Path() / "surround.opus", Tone(RATE / 10, 6), 6);
    folder.Write("notes.txt", "not a sound at all");

    EXPECT_EQ(Opened("sounds/owl.opus").error, OP_EFAULT) << "no packed assets yet";
    // This folder is process state, so it is set back to null below, before the ordinary path is
    // tried and other tests run.
    OpusSetAssetManager(folder.Path().c_str());
    {
        const Opened packed("sounds/owl.opus");
        EXPECT_EQ(packed.error, 0);
        EXPECT_EQ(packed.channels, 1);
        EXPECT_EQ(packed.pcmSize, RATE / 10);
        EXPECT_EQ(Opened("surround.opus").channels, 2) << "more channels are mixed down to stereo";
        EXPECT_EQ(Opened("sounds/../../outside.opus").handle, nullptr);
        const Opened text("notes.txt");
        EXPECT_EQ(text.handle, nullptr);
        EXPECT_LT(text.error, 0);
        EXPECT_EQ(text.channels, 0);
    }
    OpusSetAssetManager(nullptr);
    EXPECT_EQ(Opened(folder.Path() / "surround.opus").error, 0) << "ordinary files open as ever";
}

class OpusAudioClipTest : public Testing::EngineFixture {
protected:
    // Collects the mixer's output while it lives.
    struct Recording {
        // Declared before the connection, so it is destroyed after it and the callback has a
        // vector to write to until it is cut off. The callback holds this object's address, so a
        // Recording must stay where it was made.
        std::vector<float> samples;
        Engine::Connection connection;
        explicit Recording(Engine::AudioSystem& audio) {
            connection = Engine::Connection(audio.Rendered(), [this](std::span<const float> block) {
                samples.insert(samples.end(), block.begin(), block.end());
            });
        }
    };

    Engine::AudioSource& Speaker() { return Engine::Object::Create("speaker").AddBehaviour<Engine::AudioSource>(); }

    Testing::TempFolder folder;
};

TEST_F(OpusAudioClipTest, FiveSecondsAreDecodedWholeAndAnySampleMoreIsStreamed) {
    // 240000 frames are 5 * 48000, exactly five seconds; the second file is one frame longer.
    const auto whole = WriteOpus(folder.Path() / "whole.opus", Tone(240000, 1), 1);
    const auto streamed = WriteOpus(folder.Path() / "streamed.opus", Tone(240001, 2), 2);
    OpusAudioClip five(whole.string());
    ASSERT_NE(five.audioClip(), nullptr);
    EXPECT_EQ(five.Error(), 0);
    EXPECT_FALSE(five.audioClip()->Streamed());
    EXPECT_EQ(five.audioClip()->Frames(), 240000);
    EXPECT_EQ(five.audioClip()->Channels(), 1);
    EXPECT_EQ(five.audioClip()->Frequency(), 48000);
    EXPECT_EQ(five.audioClip()->Name(), "test");

    OpusAudioClip longer(streamed.string());
    ASSERT_NE(longer.audioClip(), nullptr);
    EXPECT_TRUE(longer.audioClip()->Streamed());
    EXPECT_EQ(longer.audioClip()->Frames(), 240001);
    EXPECT_EQ(longer.audioClip()->Channels(), 2);

    longer.Unload();
    EXPECT_EQ(longer.audioClip(), nullptr);
    EXPECT_FALSE(longer.IsOpen());
    longer.Unload();

    const OpusAudioClip missing((folder.Path() / "none.opus").string());
    EXPECT_NE(missing.Error(), 0);
    EXPECT_EQ(missing.audioClip(), nullptr);
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(OpusAudioClipTest, AWholeClipSoundsAsItsFile) {
    OpusAudioClip clip(WriteOpus(folder.Path() / "short.opus", Tone(RATE / 2, 1), 1).string());
    ASSERT_NE(clip.audioClip(), nullptr);
    auto& speaker = Speaker();
    speaker.SetClip(clip.audioClip());
    const Recording recording(Runtime().Audio());
    speaker.Play();
    Frames(20);
    // The span below reaches to sample 8000, and taking it from a shorter recording would be
    // undefined. It skips 2000 samples, an even number, so it still begins on the first channel,
    // and its 3000 frames hold about 27 cycles of the tone.
    ASSERT_GT(recording.samples.size(), 9000U);
    const auto heard = std::span(recording.samples).subspan(2000, 6000);
    EXPECT_GT(Rms(heard), 0.1);
    EXPECT_NEAR(Hertz(heard, 2, 0), TONE_HERTZ, 15.0);
}

// A voice may keep a streamed clip after its owner unloaded it: it reads on from a decoder that is still open, and
// the decoder closes when the voice lets go.
TEST_F(OpusAudioClipTest, AStreamedClipPlaysOnSafelyAfterUnload) {
    OpusAudioClip clip(WriteOpus(folder.Path() / "long.opus", Tone(RATE * 6, 2), 2).string());
    ASSERT_NE(clip.audioClip(), nullptr);
    ASSERT_TRUE(clip.audioClip()->Streamed());
    auto& speaker = Speaker();
    speaker.SetClip(clip.audioClip());
    speaker.Play();
    Frames(10);
    clip.Unload();

    // Begun after the unload, so that only sound produced since then counts.
    const Recording recording(Runtime().Audio());
    // 10 + 120 frames are little more than two seconds of a six-second clip, so the speaker must
    // still be playing.
    Frames(120);
    EXPECT_TRUE(speaker.IsPlaying());
    EXPECT_GT(Rms(recording.samples), 0.1) << "the stream goes on after the unload";
    // Takes the voice away before the fixture ends; the two frames give it time to let go of the
    // stream.
    speaker.GetObject().Destroy();
    Frames(2);
}

} // namespace
