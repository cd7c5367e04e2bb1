/*
 * Checks each built sound file for format, length, loudness and clean edges, one test per entry of
 * the table. Each test loads the sound as a clip for its properties, then decodes the same file
 * again to reach the raw samples and measures those channel by channel. Looping music is also
 * checked for a smooth join between its end and its start.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFileReader.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Both length limits are inclusive, and `loop` switches on the check of the join.
struct Sound {
    const char* path;
    double minSeconds;
    double maxSeconds;
    int channels;
    bool loop;
};

// GoogleTest finds this by argument-dependent lookup and prints the path for a failing parameter
// instead of the bytes of the struct.
void PrintTo(const Sound& sound, std::ostream* out) {
    *out << sound.path;
}

// Every sound the app plays, as the build renders it from assets/sounds.
const Sound SOUNDS[] = {
    {"sounds/player/click.wav", 0.03, 0.2, 1, false},     {"sounds/player/page-flip.wav", 0.3, 1.0, 1, false},
    {"sounds/player/page-fade.wav", 0.3, 1.2, 1, false},  {"sounds/player/popup-in.wav", 0.15, 0.5, 1, false},
    {"sounds/player/popup-out.wav", 0.15, 0.5, 1, false}, {"sounds/player/hint-pop.wav", 0.05, 0.3, 1, false},
    {"sounds/store/tap.wav", 0.05, 0.3, 1, false},        {"sounds/store/download-done.wav", 0.5, 2.5, 1, false},
    {"sounds/store/locked.wav", 0.15, 0.6, 1, false},     {"sounds/store/error.wav", 0.3, 1.2, 1, false},
    {"sounds/store/owl-hoot.wav", 0.5, 2.0, 1, false},    {"sounds/music/shelf.wav", 10.0, 20.0, 2, true},
    {"sounds/music/lullaby.wav", 10.0, 20.0, 2, true},
};

// Samples per second in each channel.
constexpr int RATE = 44100;
// Soft for children: loud enough to hear, never near full scale.
constexpr double LOUDEST_DB = -3.0;
// With the limit above, the peak must lie between about 0.35 and 0.71 of full scale.
constexpr double QUIETEST_PEAK_DB = -9.0;
// A sound that starts or stops on a sample louder than this clicks.
constexpr double EDGE_DB = -40.0;
// Largest mean a channel may have, as a fraction of full scale; a waveform centred on zero has a
// mean near 0.
constexpr double MAX_OFFSET = 0.002;
// The span either side of a loop's join whose steps the join is measured against.
constexpr int JOIN_NEIGHBOURHOOD = RATE / 100;

// Full scale, 1.0, is 0 dB and 0.5 is about -6 dB. The floor keeps the logarithm finite, so pure
// silence reads as -240 dB.
double Decibels(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

// One channel of interleaved samples.
std::vector<float> Channel(const std::vector<float>& interleaved, int channels, int channel) {
    std::vector<float> samples;
    // Stereo samples lie left, right, left, right, so channel 1 takes indices 1, 3, 5 and so on.
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += channels)
        samples.push_back(interleaved[i]);
    return samples;
}

// Compares neighbours with both indices in [from, to), so `to` may be at most the size. A range of
// fewer than two samples gives 0.
double LargestStep(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double largest = 0.0;
    for (std::size_t i = from; i + 1 < to; ++i)
        largest = std::max(largest, double(std::abs(samples[i + 1] - samples[i])));
    return largest;
}

// The constructor points the assets at the build's output, so that the test loads the rendered
// sounds.
class BuiltSound : public Testing::EngineFixture, public testing::WithParamInterface<Sound> {
protected:
    BuiltSound() { Runtime().Assets().SetRoot(STORYSHELF_BUILT_ASSETS); }

    // Every sample, decoded by the reader that clips decode with.
    std::vector<float> Decode(const char* path) {
        const auto file = Runtime().Assets().Resolve(path);
        // A file that cannot be found or opened gives no samples, which the test then sees as a
        // size that differs from the clip's.
        if (!file) return {};
        auto reader = Engine::SoundFileReader::Open(*file);
        if (!reader) return {};
        std::vector<float> samples(static_cast<std::size_t>(reader->Frames() * reader->Channels()));
        const auto frames = reader->Read(samples);
        // Read counts frames, not samples, hence the factor. A negative result is raised to 0
        // first, since converting it to an unsigned size would ask for an enormous vector.
        samples.resize(static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(reader->Channels()));
        return samples;
    }
};

TEST_P(BuiltSound, LoadsAndIsSoftWithCleanEdges) {
    const Sound& sound = GetParam();
    const auto clip = Runtime().Assets().Load<Engine::AudioClip>(sound.path);
    // Fatal, unlike the checks below, because the clip is dereferenced next.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), sound.channels);
    EXPECT_EQ(clip->Frequency(), RATE);
    EXPECT_GE(clip->Length(), sound.minSeconds);
    EXPECT_LE(clip->Length(), sound.maxSeconds);

    const auto interleaved = Decode(sound.path);
    // Frames times channels is the interleaved length: 1000 stereo frames make 2000 samples. A
    // mismatch ends the test before the samples are measured.
    ASSERT_EQ(static_cast<std::int64_t>(interleaved.size()), clip->Frames() * sound.channels);
    double peak = 0.0;
    for (const float sample : interleaved)
        peak = std::max(peak, double(std::abs(sample)));
    EXPECT_LT(Decibels(peak), LOUDEST_DB);
    EXPECT_GT(Decibels(peak), QUIETEST_PEAK_DB);
    for (int c = 0; c < sound.channels; ++c) {
        // Adds the channel to each failure message inside the loop, since both channels of a
        // stereo sound run the same checks.
        SCOPED_TRACE("channel " + std::to_string(c));
        const auto samples = Channel(interleaved, sound.channels, c);
        double sum = 0.0;
        for (const float sample : samples)
            sum += sample;
        EXPECT_LT(std::abs(sum / samples.size()), MAX_OFFSET);
        EXPECT_LT(Decibels(std::abs(samples.front())), EDGE_DB);
        EXPECT_LT(Decibels(std::abs(samples.back())), EDGE_DB);
        if (sound.loop) {
            // Played round, the last sample steps into the first no further than the music steps nearby.
            const std::size_t size = samples.size();
            // Takes the largest step within the first and last 441 samples, 10 ms at each end, so
            // loud or bright music is allowed a larger step at the join than quiet music. The
            // channel must hold at least 441 samples, as the subtraction is unsigned.
            const double nearby = std::max(LargestStep(samples, 0, JOIN_NEIGHBOURHOOD),
                                           LargestStep(samples, size - JOIN_NEIGHBOURHOOD, size));
            EXPECT_LE(std::abs(samples.front() - samples.back()), nearby);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, BuiltSound, testing::ValuesIn(SOUNDS), [](const auto& info) {
    std::string name = info.param.path;
    // GoogleTest names take letters, digits and underscores, and must be unique. Dropping just the
    // first folder keeps the next one: "sounds/player/page-flip.wav" becomes
    // "player_page_flip_wav".
    name = name.substr(name.find('/') + 1);
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

} // namespace
