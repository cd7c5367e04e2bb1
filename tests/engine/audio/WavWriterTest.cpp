/*
 * Records what a loopback audio system renders into a WAV file by passing each rendered block to
 * the writer, then reads the file back through libsndfile and compares it with the samples the mix
 * returned. A second case opens a path inside a folder that does not exist and expects opening and
 * then writing to be refused.
 */
#include "engine/audio/WavWriter.h"

#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogWatch.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace AudioTestKit;
using Engine::AudioClip;
using Engine::AudioOutput;
using Engine::AudioSystem;
using Engine::WavWriter;

namespace {

TEST(WavWriter, RecordsTheMixAs16BitPcm) {
    Testing::LogWatch log;
    TempFolder folder;
    const auto path = folder / "record.wav";
    AudioSystem system(AudioOutput::Loopback);
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, AudioSystem::OUTPUT_CHANNELS, AudioSystem::SAMPLE_RATE));
    Engine::Connection recording(system.Rendered(), [&](std::span<const float> block) { writer.Write(block); });

    // Loud enough to clip: the file holds full scale, not a wrapped sample.
    system.PlayOneShot(AudioClip::FromSamples(system, "loud", Sine(440.0, 0.5, Rate, 2, 1.0f), 2, Rate), 1.0f);
    system.Mixer().Master().SetVolume(6.0f);
    const auto mixed = Mix(system, 0.5);
    // Closed before sf_open reads the path, so that the reader sees a finished file.
    writer.Close();
    EXPECT_EQ(writer.Frames(), Rate / 2);

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, Rate);
    ASSERT_EQ(info.frames, Rate / 2);
    std::vector<float> read(mixed.size());
    sf_readf_float(file, read.data(), info.frames);
    sf_close(file);

    double worst = 0.0;
    for (std::size_t i = 0; i < mixed.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<double>(std::clamp(mixed[i], -1.0f, 1.0f)) - read[i]));
    // One 16-bit step is 1/32768, so two steps leave room for rounding in the conversion to
    // integers and back.
    EXPECT_LT(worst, 2.0 / 32768.0);
    // Without a mixed sample above 1.0 the clamp above would change nothing, and clipping would go
    // untested.
    EXPECT_GT(*std::ranges::max_element(mixed), 1.0f);
}

TEST(WavWriter, UnwritablePathFailsWithOneLine) {
    Testing::LogWatch log;
    TempFolder folder;
    WavWriter writer;
    log.Expect("cannot write");
    EXPECT_FALSE(writer.Open(folder / "no-such-folder" / "out.wav", 2, Rate));
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Write(std::vector<float>(100)));
}

} // namespace
