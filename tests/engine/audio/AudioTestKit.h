#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioReader.h"
#include "engine/audio/AudioSystem.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace AudioTestKit {

constexpr int Rate = Engine::AudioSystem::SAMPLE_RATE;
constexpr double Frame = 1.0 / 60.0;

// Interleaved samples of a sine, the same in every channel.
std::vector<float> Sine(double hertz, double seconds, int frequency, int channels = 1, float amplitude = 0.5f);

// Runs the mixer as the frame loop does: an Update, then one frame's worth of output, until `seconds` are mixed.
std::vector<float> Mix(Engine::AudioSystem& system, double seconds);

// One channel of interleaved stereo output.
std::vector<float> Channel(std::span<const float> stereo, int channel);
double Rms(std::span<const float> samples);
// Frequency measured by counting upward zero crossings.
double ZeroCrossingHertz(std::span<const float> samples, int frequency);

// Serves samples from memory, as a caller's decoder would.
class MemoryReader final : public Engine::AudioReader {
public:
    MemoryReader(std::vector<float> samples, int channels, int frequency, std::int64_t failAtFrame = -1)
        : samples_(std::move(samples)), channels_(channels), frequency_(frequency), failAt_(failAtFrame) {}

    [[nodiscard]] int Channels() const override { return channels_; }
    [[nodiscard]] int Frequency() const override { return frequency_; }
    [[nodiscard]] std::int64_t Frames() const override {
        return static_cast<std::int64_t>(samples_.size()) / channels_;
    }
    int Read(std::span<float> interleaved) override;
    bool Seek(std::int64_t frame) override;

private:
    std::vector<float> samples_;
    int channels_;
    int frequency_;
    std::int64_t failAt_;
    std::int64_t position_ = 0;
};

// A folder of its own for one test, removed with it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Encodes samples into a file with the sound-file library; `format` is its major and minor format.
void WriteSoundFile(const std::filesystem::path& path, std::span<const float> interleaved, int channels, int frequency,
                    int format);

} // namespace AudioTestKit
