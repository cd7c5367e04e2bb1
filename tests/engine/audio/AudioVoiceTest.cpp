/*
 * Renders voices without a sound card and judges them by loudness, pitch and reported time. The
 * shared fixture owns a loopback system; a test makes a clip and a voice on it, and the voice
 * moves on as Mix alternates Update and Render. Streamed clips are compared with whole ones sample
 * by sample, since they should sound the same. The last tests build their own systems to cover
 * handles that outlive a system, 16-bit output and running without a sound device.
 */
#include "engine/audio/AudioVoice.h"

#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogWatch.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace AudioTestKit;
using Engine::AudioClip;
using Engine::AudioLoad;
using Engine::AudioOutput;
using Engine::AudioSystem;
using Engine::AudioVoice;

namespace {

// Silence, allowing for the library's dither-free float mix.
constexpr double Silent = 1e-6;
// A clip of 0.5 amplitude heard at the centre of the stereo field is well above this.
constexpr double Loud = 0.1;

// Cuts a stretch of time out of a stereo mix. Doubling after the truncation keeps both ends on a
// left sample. The end is limited to what was mixed but the start is not, so it must lie inside
// the mix.
std::span<const float> Seconds(const std::vector<float>& stereo, double from, double to) {
    const auto begin = static_cast<std::size_t>(from * Rate) * 2;
    const auto end = std::min(stereo.size(), static_cast<std::size_t>(to * Rate) * 2);
    return std::span(stereo).subspan(begin, end - begin);
}

double LeftRms(const std::vector<float>& stereo, double from, double to) {
    return Rms(Channel(Seconds(stereo, from, to), 0));
}

// The log watch is declared before the system, so it is still there while the system is being
// destroyed.
struct Playback : testing::Test {
    Testing::LogWatch log;
    AudioSystem system{AudioOutput::Loopback};

    // The caller must keep the returned voice: once it is dropped, the sound stops.
    AudioVoice Voice(const std::shared_ptr<AudioClip>& clip) {
        AudioVoice voice = system.CreateVoice();
        voice.SetClip(clip);
        return voice;
    }
    // The tone is made at the clip's own rate, which may differ from the output's, so that
    // resampling can be tested as well.
    std::shared_ptr<AudioClip> Tone(double seconds, double hertz = 440.0, int frequency = Rate) {
        return AudioClip::FromSamples(system, "tone", Sine(hertz, seconds, frequency), 1, frequency);
    }
};

// The last field is the frequency expected in the output; the clip itself holds a 440 Hz tone.
struct PitchCase {
    float pitch;
    int clipRate;
    double hertz;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class PitchTest : public Playback, public testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, ShiftsTheHeardFrequency) {
    const auto [pitch, clipRate, hertz] = GetParam();
    AudioVoice voice = Voice(Tone(2.0, 440.0, clipRate));
    voice.SetPitch(pitch);
    voice.Play();
    const auto output = Mix(system, 0.6);
    EXPECT_NEAR(ZeroCrossingHertz(Channel(Seconds(output, 0.05, 0.55), 0), Rate), hertz, hertz * 0.01);
    // Time is measured in the clip, not in the output: at pitch 2, a mix of 0.6 s uses up 1.2 s of
    // the clip.
    EXPECT_NEAR(voice.Time(), 0.6 * pitch, 0.02);
}

// The last case pairs a clip at 22050 Hz with pitch 2 and still expects 880 Hz, so the clip's own
// rate must not alter the pitch.
INSTANTIATE_TEST_SUITE_P(Audio, PitchTest,
                         testing::Values(PitchCase{1.0f, Rate, 440.0}, PitchCase{2.0f, Rate, 880.0},
                                         PitchCase{0.5f, Rate, 220.0}, PitchCase{2.0f, 22050, 880.0}));

TEST_F(Playback, LoopingClipKeepsPlayingAndPlainOneEnds) {
    const auto clip = Tone(0.2);
    AudioVoice looping = Voice(clip);
    looping.SetLoop(true);
    looping.Play();
    auto output = Mix(system, 0.5);
    // This window lies beyond two full rounds of the 0.2 s clip, so what is heard there comes from
    // looping.
    EXPECT_GT(LeftRms(output, 0.42, 0.5), Loud);
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_NEAR(looping.Time(), 0.1, 0.02); // 2.5 rounds of 0.2 s
    // Ending the loop lets the current round finish. About 0.1 s of it is left, so the mix is
    // silent from 0.15 s on.
    looping.SetLoop(false);
    output = Mix(system, 0.3);
    EXPECT_LT(LeftRms(output, 0.15, 0.3), Silent);
    EXPECT_FALSE(looping.IsPlaying());

    AudioVoice plain = Voice(clip);
    plain.Play();
    output = Mix(system, 0.3);
    EXPECT_GT(LeftRms(output, 0.0, 0.19), Loud);
    EXPECT_LT(LeftRms(output, 0.21, 0.3), Silent);
    EXPECT_FALSE(plain.IsPlaying());
    // Reaching the end puts the time back to 0, just as Stop does.
    EXPECT_EQ(plain.Time(), 0.0);
}

TEST_F(Playback, PauseHoldsThePlaceAndStopGoesBackToTheStart) {
    AudioVoice voice = Voice(Tone(2.0));
    voice.Play();
    Mix(system, 0.3);
    voice.Pause();
    EXPECT_TRUE(voice.IsPaused());
    EXPECT_FALSE(voice.IsPlaying());
    const double heldAt = voice.Time();
    EXPECT_NEAR(heldAt, 0.3, 0.02);
    auto output = Mix(system, 0.3);
    EXPECT_LT(LeftRms(output, 0.0, 0.3), Silent);
    // Compared exactly: a paused voice must not move at all.
    EXPECT_EQ(voice.Time(), heldAt);

    voice.UnPause();
    output = Mix(system, 0.3);
    EXPECT_GT(LeftRms(output, 0.0, 0.3), Loud);
    EXPECT_NEAR(voice.Time(), heldAt + 0.3, 0.02);

    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Time(), 0.0);
    output = Mix(system, 0.2);
    EXPECT_LT(LeftRms(output, 0.0, 0.2), Silent);

    voice.SetTime(1.5); // while stopped: where the next Play starts
    voice.Play();
    Mix(system, 0.2);
    // Starts at 1.5 s and plays for 0.2 s.
    EXPECT_NEAR(voice.Time(), 1.7, 0.02);
}

TEST_F(Playback, MutedVoiceStaysSilentButGoesOn) {
    AudioVoice voice = Voice(Tone(1.0));
    voice.SetMuted(true);
    voice.Play();
    const auto output = Mix(system, 0.3);
    EXPECT_LT(LeftRms(output, 0.0, 0.3), Silent);
    EXPECT_TRUE(voice.IsPlaying());
    // Muting takes away the sound only; the position still advances with the mix.
    EXPECT_NEAR(voice.Time(), 0.3, 0.02);
}

// One way to play a clip both streamed and whole. Clip rates other than the output rate bring
// resampling into the comparison.
struct StreamCase {
    const char* name;
    bool loop;
    double startSeconds;
    int clipRate;
    int channels;
};

class StreamTest : public Playback, public testing::WithParamInterface<StreamCase> {};

// The streamed clip is refilled chunk by chunk from Update; the whole clip is one block. Both must reach the
// mixer as the same samples, across chunk seams and loop wraps.
TEST_P(StreamTest, PlaysTheSameSamplesAsTheWholeClip) {
    const auto& param = GetParam();
    // In a run of 3 s, a looping 1.3 s clip wraps twice, at 1.3 and 2.6 s, while a plain one
    // reaches its end and falls silent.
    constexpr double ClipSeconds = 1.3;
    constexpr double RunSeconds = 3.0;
    std::vector<float> samples = Sine(330.0, ClipSeconds, param.clipRate, param.channels);
    for (std::size_t i = 0; i < samples.size(); ++i) // a slow sweep in level, so that a misplaced chunk shows
        samples[i] *= static_cast<float>(i) / static_cast<float>(samples.size());
    const auto whole = AudioClip::FromSamples(system, "whole", samples, param.channels, param.clipRate);
    const auto streamed = AudioClip::FromReader(system, "streamed",
                                                std::make_unique<MemoryReader>(samples, param.channels, param.clipRate),
                                                AudioLoad::Streamed);
    ASSERT_TRUE(streamed->Streamed());
    EXPECT_DOUBLE_EQ(streamed->Length(), whole->Length());

    std::vector<float> outputs[2];
    double times[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The voice is dropped at the end of each pass, so the second pass is mixed alone.
        AudioVoice voice = Voice(i == 0 ? whole : streamed);
        voice.SetLoop(param.loop);
        voice.SetTime(param.startSeconds);
        voice.Play();
        outputs[i] = Mix(system, RunSeconds);
        times[i] = voice.Time();
        // After 3 s only a looping voice can still be playing.
        EXPECT_EQ(voice.IsPlaying(), param.loop);
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    // The mixer fades in a whole clip that starts inside it, over its first block; the stream starts at a seam.
    const std::size_t from = param.startSeconds > 0.0 ? static_cast<std::size_t>(Rate * Frame) * 2 : 0;
    double worst = 0.0;
    for (std::size_t i = from; i < outputs[0].size(); ++i)
        worst = std::max(worst, static_cast<double>(std::abs(outputs[0][i] - outputs[1][i])));
    EXPECT_LT(worst, 1e-6);
    // Two silent outputs would match as well, so the stream must also be heard. The limit is
    // halved because the level sweep and the silence after a plain clip both lower the average.
    EXPECT_GT(Rms(outputs[1]), Loud / 2);
    EXPECT_NEAR(times[1], times[0], 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Audio, StreamTest,
                         testing::Values(StreamCase{"once", false, 0.0, Rate, 1},
                                         StreamCase{"looped", true, 0.0, Rate, 1},
                                         StreamCase{"resampled", true, 0.0, 44100, 2},
                                         StreamCase{"fromMiddle", false, 0.7, 44100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, StreamedClipMovesToTheVoiceThatPlaysItLast) {
    const auto clip = AudioClip::FromReader(
        system, "narration", std::make_unique<MemoryReader>(Sine(440.0, 2.0, Rate), 1, Rate), AudioLoad::Streamed);
    AudioVoice first = Voice(clip);
    AudioVoice second = Voice(clip);
    first.Play();
    Mix(system, 0.2);
    // The clip is fed by one reader with a single position, so it serves one voice at a time:
    // starting the second voice ends the first.
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    Mix(system, 0.5);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_NEAR(second.Time(), 0.5, 0.02);
}

TEST_F(Playback, FailingDecoderEndsTheStreamWithOneLine) {
    log.Expect("decoding broken failed");
    // The reader fails half a second into a two-second tone. Creating the streamed clip still
    // succeeds, as the fault is met only while decoding for playback.
    const auto clip = AudioClip::FromReader(system, "broken",
                                            std::make_unique<MemoryReader>(Sine(440.0, 2.0, Rate), 1, Rate, Rate / 2),
                                            AudioLoad::Streamed);
    AudioVoice voice = Voice(clip);
    voice.Play();
    const auto output = Mix(system, 1.0);
    EXPECT_FALSE(voice.IsPlaying());
    // The reader refuses the whole block that touches the fault, so the sound may end somewhat
    // before 0.5 s. The windows therefore stop at 0.3 s and resume at 0.7 s.
    EXPECT_GT(LeftRms(output, 0.0, 0.3), Loud); // what was decoded before the fault still plays
    EXPECT_LT(LeftRms(output, 0.7, 1.0), Silent);
}

TEST_F(Playback, OneShotsAreFreedOnceTheyEnd) {
    const auto clip = Tone(0.1);
    // No handle comes back to the test, so it is up to the system to let go of these voices.
    system.PlayOneShot(clip, 0.5f);
    system.PlayOneShot(clip, 1.0f);
    EXPECT_EQ(system.VoiceCount(), 2u);
    const auto output = Mix(system, 0.2);
    EXPECT_GT(LeftRms(output, 0.0, 0.09), Loud);
    system.Update(Frame);
    EXPECT_EQ(system.VoiceCount(), 0u);
    // Only the local pointer is left, which shows that the finished voices gave up their share of
    // the clip.
    EXPECT_EQ(clip.use_count(), 1);
}

TEST_F(Playback, DroppedVoiceFallsSilent) {
    // Held by pointer so that the test can destroy the voice at a chosen moment, while it is still
    // playing.
    auto voice = std::make_unique<AudioVoice>(Voice(Tone(1.0)));
    voice->Play();
    Mix(system, 0.1);
    voice.reset();
    const auto output = Mix(system, 0.1);
    EXPECT_LT(LeftRms(output, 0.0, 0.1), Silent);
    EXPECT_EQ(system.VoiceCount(), 0u);
}

TEST(AudioSystem, CanBeMadeAgainWhileOldHandlesLinger) {
    Testing::LogWatch log;
    // Declared outside the inner scope so that both handles outlive the system that made them.
    AudioVoice oldVoice;
    std::shared_ptr<AudioClip> oldClip;
    {
        AudioSystem first(AudioOutput::Loopback);
        oldClip = AudioClip::FromSamples(first, "old", Sine(440.0, 1.0, Rate), 1, Rate);
        oldVoice = first.CreateVoice();
        oldVoice.SetClip(oldClip);
        oldVoice.Play();
        Mix(first, 0.1);
        EXPECT_EQ(first.ClipCount(), 1u);
    }
    // Once its system is gone, the voice is no longer valid and the clip is unloaded, yet the clip
    // still knows its length.
    EXPECT_FALSE(oldVoice.Valid());
    EXPECT_FALSE(oldClip->Loaded());
    EXPECT_EQ(oldClip->Length(), 1.0);
    oldVoice.Play(); // inert, not a crash
    EXPECT_FALSE(oldVoice.IsPlaying());

    AudioSystem second(AudioOutput::Loopback);
    EXPECT_EQ(second.ClipCount(), 0u);
    AudioVoice voice = second.CreateVoice();
    voice.SetClip(AudioClip::FromSamples(second, "new", Sine(440.0, 1.0, Rate), 1, Rate));
    voice.Play();
    EXPECT_GT(Rms(Mix(second, 0.2)), Loud);
    voice.SetClip(oldClip); // a clip of the old system plays nothing here
    voice.Play();
    EXPECT_FALSE(voice.IsPlaying());
}

TEST(AudioSystem, RendersSixteenBitsAsTheFloatMixRounded) {
    Testing::LogWatch log;
    std::vector<float> mixed(2400);
    std::vector<std::int16_t> pcm(2400);
    // Each pass starts a new system with the same tone, so both formats render the same opening
    // 1200 stereo frames.
    for (int pass = 0; pass < 2; ++pass) {
        AudioSystem system(AudioOutput::Loopback);
        system.PlayOneShot(AudioClip::FromSamples(system, "tone", Sine(440.0, 1.0, Rate, 2, 0.9f), 2, Rate), 1.0f);
        if (pass == 0)
            system.Render(std::span(mixed));
        else
            system.Render(std::span(pcm));
    }
    // The float mix is scaled by 32768 and rounded; a difference of one step is allowed for
    // rounding.
    int worst = 0;
    for (std::size_t i = 0; i < mixed.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(std::lround(mixed[i] * 32768.0f)) - pcm[i]));
    EXPECT_LE(worst, 1);
    // A peak of 0.9 is about 29491 in 16 bits, so this limit rules out two silent buffers that
    // merely agree.
    EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 20000);
}

// With no sound card the app still runs, and sounds end on the frame clock, as in a silent app.
TEST(AudioSystem, DeviceWithoutSoundCardRunsClockedAndSilent) {
    Testing::LogWatch log;
    // The library reads its settings once per process; every test runs in a process of its own.
    setenv("ALSOFT_DRIVERS", "no-such-output", 1);
    // Announced before the system is built, since construction is where the device is looked for.
    log.Expect("no sound device");
    AudioSystem system(AudioOutput::Device);
    if (system.Output() == AudioOutput::Device) GTEST_SKIP() << "the library had already opened a sound device";
    EXPECT_EQ(system.Output(), AudioOutput::Clocked);
    std::size_t rendered = 0;
    Engine::Connection counting(system.Rendered(), [&](std::span<const float> block) { rendered += block.size(); });
    AudioVoice voice = system.CreateVoice();
    voice.SetClip(AudioClip::FromSamples(system, "tone", Sine(440.0, 0.1, Rate), 1, Rate));
    voice.Play();
    // Nothing calls Render here: on the clocked output, Update itself produces the sound. Twelve
    // frames are 0.2 s, twice the clip's length, so the voice must have ended.
    for (int frame = 0; frame < 12; ++frame)
        system.Update(Frame);
    // Twelve frames' worth of output, times two for the interleaved stereo samples.
    EXPECT_EQ(rendered, static_cast<std::size_t>(12 * Rate * Frame) * 2);
    EXPECT_FALSE(voice.IsPlaying());
}

} // namespace
