/*
 * Plays clips through sources attached to objects inside the running engine fixture. Audio there
 * uses the clocked output, so Frames advances the game clock and the mix together and playing
 * times can be predicted from frame counts. The tests check that a source stops with its object,
 * that settings made while inactive survive activation, and that time spent in the background
 * moves the clock but not the sound.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

class AudioSources : public Testing::EngineFixture {};

TEST_F(AudioSources, ASourcePlaysItsClipAndStopsWithItsObject) {
    auto& audio = Runtime().Audio();
    EXPECT_EQ(audio.Output(), Engine::AudioOutput::Clocked);
    // As many mono samples as the output plays in a second, so the clip lasts exactly one second.
    std::vector<float> tone(Engine::AudioSystem::SAMPLE_RATE);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin(static_cast<float>(i) * 0.05f);
    auto clip = Engine::AudioClip::FromSamples(audio, "tone", tone, 1, Engine::AudioSystem::SAMPLE_RATE);
    ASSERT_TRUE(clip);

    auto& object = Engine::Object::Create("speaker");
    auto& source = object.AddBehaviour<Engine::AudioSource>();
    source.SetClip(clip);
    source.Play();
    Frames(2);
    EXPECT_TRUE(source.IsPlaying());

    // A clip of one second ends on the stepped clock, with no sound card.
    Frames(60);
    // With the two frames before, 62 have passed, just over the clip's 60.
    EXPECT_FALSE(source.IsPlaying());
    // The first run has already ended, so the source is started again to have something for the
    // deactivation to stop.
    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSources, ASourceMadeUnderAnInactiveParentKeepsWhatItWasGiven) {
    auto& audio = Runtime().Audio();
    std::vector<float> tone(480, 0.1f);
    auto clip = Engine::AudioClip::FromSamples(audio, "short", tone, 1, Engine::AudioSystem::SAMPLE_RATE);
    Engine::AudioGroup& group = audio.Mixer().AddGroup("voices", audio.Mixer().Master());
    auto& parent = Engine::Object::Create("shelf");
    parent.SetActive(false);
    // The source joins an object that is inactive through its parent, so the clip, group and
    // volume below are set before it has ever been active. Activation must keep that voice's
    // settings rather than start from fresh ones.
    auto& source = Engine::Object::Create("speaker", &parent).AddBehaviour<Engine::AudioSource>();
    source.SetClip(clip);
    source.Voice().SetGroup(&group);
    source.Voice().SetVolume(0.5f);
    parent.SetActive(true);
    EXPECT_EQ(source.Voice().Clip(), clip);
    EXPECT_EQ(source.Voice().Group(), &group);
    EXPECT_FLOAT_EQ(source.Voice().Volume(), 0.5f);
}

// Hears the pause and the return, with the clock each was told at.
class PauseListener : public Engine::Behaviour {
public:
    std::vector<std::pair<bool, double>> heard;
    void OnPause(bool paused) override { heard.emplace_back(paused, Engine::Time::UnscaledNow()); }
};

TEST_F(AudioSources, AStayInTheBackgroundHoldsTheMixWhileTheClockRunsOn) {
    auto& audio = Runtime().Audio();
    // Two seconds of sound is far shorter than the 30-second stay, so a mix that ran on in the
    // background would finish the clip and fail the last checks.
    std::vector<float> tone(static_cast<std::size_t>(Engine::AudioSystem::SAMPLE_RATE) * 2, 0.25f);
    auto clip = Engine::AudioClip::FromSamples(audio, "long", tone, 1, Engine::AudioSystem::SAMPLE_RATE);
    auto& object = Engine::Object::Create("speaker");
    auto& listener = object.AddBehaviour<PauseListener>();
    auto& source = object.AddBehaviour<Engine::AudioSource>();
    source.SetClip(clip);
    source.Play();
    Frames(30);
    std::size_t mixed = 0;
    // Blocks arrive as interleaved stereo, so half their size is the number of frames. The counter
    // is declared first and therefore outlives the connection that writes to it.
    const Engine::Connection counting(audio.Rendered(),
                                      [&](std::span<const float> block) { mixed += block.size() / 2; });
    // Clears whatever was heard so far, so that entries 0 and 1 are the pause and the return.
    listener.heard.clear();
    const double before = Engine::Time::UnscaledNow();

    Platform().StayInBackground(30.0);
    Frames(2);
    ASSERT_EQ(listener.heard.size(), 2U);
    EXPECT_TRUE(listener.heard[0].first);
    EXPECT_FALSE(listener.heard[1].first);
    EXPECT_NEAR(listener.heard[1].second - listener.heard[0].second, 30.0 + 1.0 / 60, 1e-6)
        << "the return is told in the frame whose step covers the stay";
    // The clock moves by the stay plus the two stepped frames.
    EXPECT_NEAR(Engine::Time::UnscaledNow() - before, 30.0 + 2.0 / 60, 1e-6);
    EXPECT_NEAR(static_cast<double>(mixed), 2.0 * Engine::AudioSystem::SAMPLE_RATE / 60, 2.0)
        << "two frames of sound, not thirty seconds of it";
    EXPECT_TRUE(source.IsPlaying()) << "a two-second clip is still playing after the stay";
    // The 30 frames before the stay and the 2 after it make 32; the stay adds nothing.
    EXPECT_NEAR(source.Voice().Time(), 32.0 / 60, 0.01);
}

} // namespace
