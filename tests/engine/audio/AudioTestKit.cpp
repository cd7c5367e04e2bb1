/*
 * Supplies what the audio tests feed in and measure with. A tone from Sine reaches a clip
 * directly, through an encoded file or through an in-memory reader; Mix then renders the playing
 * voices to interleaved stereo, and Channel, Rms and ZeroCrossingHertz turn that into numbers to
 * compare. Counts in frames cover one sample for each channel, so they are multiplied by the
 * channel count wherever a buffer is indexed.
 */
#include "AudioTestKit.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <unistd.h>

namespace AudioTestKit {

std::vector<float> Sine(double hertz, double seconds, int frequency, int channels, float amplitude) {
    // Rounded, because a product of a decimal fraction can land just below the whole number, and
    // truncating would then lose a frame.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * frequency));
    std::vector<float> samples(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / frequency));
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = value;
    }
    return samples;
}

std::vector<float> Mix(Engine::AudioSystem& system, double seconds) {
    const auto total = static_cast<std::size_t>(std::llround(seconds * Rate));
    const auto perFrame = static_cast<std::size_t>(Rate * Frame);
    std::vector<float> output(total * Engine::AudioSystem::OUTPUT_CHANNELS);
    for (std::size_t at = 0; at < total; at += perFrame) {
        // Update comes before Render so that streamed clips are refilled before their samples are
        // drawn.
        system.Update(Frame);
        // The last block may be shorter, so that rendering never writes past the end of the
        // output.
        const std::size_t frames = std::min(perFrame, total - at);
        system.Render(std::span(output).subspan(at * 2, frames * 2));
    }
    return output;
}

std::vector<float> Channel(std::span<const float> stereo, int channel) {
    std::vector<float> samples(stereo.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = stereo[i * 2 + channel];
    return samples;
}

double Rms(std::span<const float> samples) {
    // An empty span would otherwise divide zero by zero.
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (const float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double ZeroCrossingHertz(std::span<const float> samples, int frequency) {
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // The strict test on the earlier sample counts a crossing once, even when the signal rests
        // on zero for several samples.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // Crossings mark the ends of periods, so there is one period fewer than crossings: 45 of them
    // spread over 4800 samples at 48000 Hz are 44 periods in 0.1 s, or 440 Hz. Fewer than two
    // crossings span no period and give 0.
    return (crossings - 1) * static_cast<double>(frequency) / static_cast<double>(last - first);
}

int MemoryReader::Read(std::span<float> interleaved) {
    const std::int64_t wanted = static_cast<std::int64_t>(interleaved.size()) / channels_;
    const std::int64_t end = std::min(Frames(), position_ + wanted);
    // A request that would pass the failing frame is refused as a whole and the position stays
    // put. With the fault at frame 24000, asking for 1000 frames from 23500 gives -1, not the 500
    // good ones. A negative setting never fails.
    if (failAt_ >= 0 && end > failAt_) return -1;
    const std::int64_t got = end - position_;
    std::copy_n(samples_.begin() + position_ * channels_, got * channels_, interleaved.begin());
    position_ = end;
    return static_cast<int>(got);
}

bool MemoryReader::Seek(std::int64_t frame) {
    // The position just past the last frame is allowed; the next Read then returns 0, the sign of
    // the end.
    if (frame < 0 || frame > Frames()) return false;
    position_ = frame;
    return true;
}

TempFolder::TempFolder() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    // Parameterized tests have slashes in their names, which would otherwise turn into nested
    // folders.
    std::ranges::replace(name, '/', '-');
    // The process id keeps tests that run at the same time in separate processes out of each
    // other's folders.
    path_ = std::filesystem::temp_directory_path() / ("storyshelf-audio-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // With an error code, a failed removal is ignored; an exception leaving a destructor would end
    // the process.
    std::filesystem::remove_all(path_, ignored);
}

void WriteSoundFile(const std::filesystem::path& path, std::span<const float> interleaved, int channels, int frequency,
                    int format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed assertion returns from this helper only, so the calling test goes on without the
    // file.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<sf_count_t>(interleaved.size() / channels);
    EXPECT_EQ(sf_writef_float(file, interleaved.data(), frames), frames);
    // Closing completes the file, so it can be read as soon as this function returns.
    sf_close(file);
}

} // namespace AudioTestKit
