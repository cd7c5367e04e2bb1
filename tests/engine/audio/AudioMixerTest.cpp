/*
 * Checks how group and voice volumes shape the rendered level, and how the mixer handles groups
 * and exposed parameters by name. The gain tests mix a looping tone twice, before and after
 * changing the volumes, and compare the two loudness values, so the absolute level of the mix does
 * not matter. Group volumes are in decibels and multiply along the chain up to the master, then
 * with the voice's own linear volume. The second test follows one parameter as it moves between
 * two nested groups.
 */
#include "engine/audio/AudioMixer.h"

#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogWatch.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace AudioTestKit;
using Engine::AudioClip;
using Engine::AudioGroup;
using Engine::AudioOutput;
using Engine::AudioSystem;
using Engine::AudioVoice;

namespace {

// Group volumes are in decibels, the voice volume is a plain factor, and the ratio is the expected
// level relative to the untouched mix.
struct GainCase {
    const char* name;
    float masterDecibels;
    float sceneDecibels;
    float voiceVolume;
    double ratio;
};

class MixerGain : public testing::TestWithParam<GainCase> {};

// A tree as the app sets it up: master, with scene and popup groups under it, their volumes exposed by name.
TEST_P(MixerGain, ScalesTheRenderedLevel) {
    const auto& param = GetParam();
    Testing::LogWatch log;
    AudioSystem system(AudioOutput::Loopback);
    auto& mixer = system.Mixer();
    AudioGroup& scene = mixer.AddGroup("scene", mixer.Master());
    mixer.AddGroup("popup", mixer.Master());
    mixer.Expose("sceneVolume", scene);
    mixer.Expose("popupVolume", *mixer.FindGroup("popup"));

    AudioVoice voice = system.CreateVoice();
    voice.SetClip(AudioClip::FromSamples(system, "tone", Sine(440.0, 2.0, Rate), 1, Rate));
    voice.SetGroup(&scene);
    voice.SetLoop(true);
    voice.Play();
    // Taken before any volume changes, as the level that the later mix is divided by.
    const auto reference = Mix(system, 0.3);

    mixer.Master().SetVolume(param.masterDecibels);
    ASSERT_TRUE(mixer.SetFloat("sceneVolume", param.sceneDecibels));
    // A volume under -80 dB reads back as -80, so -120 becomes -80. A missing parameter turns into
    // NaN, which equals nothing and fails the check.
    EXPECT_FLOAT_EQ(mixer.GetFloat("sceneVolume").value_or(NAN), std::max(param.sceneDecibels, -80.0f));
    voice.SetVolume(param.voiceVolume);
    const auto changed = Mix(system, 0.3);

    // Past the mixer's short ramp after the change.
    const auto measured = [](const std::vector<float>& output) {
        // Drops the first 0.1 s of each 0.3 s mix.
        return Rms(std::span(output).subspan(output.size() / 3));
    };
    // Silence has to be exactly zero. It gets its own branch because a tolerance relative to a
    // ratio of 0 would itself be 0.
    if (param.ratio == 0.0)
        EXPECT_EQ(measured(changed), 0.0);
    else
        EXPECT_NEAR(measured(changed) / measured(reference), param.ratio, param.ratio * 0.02);
    // Volume alone does not stop a voice, even at silence.
    EXPECT_TRUE(voice.IsPlaying());
}

// A change of 6.0206 dB is a factor of two. In "chainMultiplies", master, scene and voice each
// halve the level: 0.5 * 0.5 * 0.5 = 0.125. In "sceneBoosted" the doubled group cancels the halved
// voice, giving 1.
INSTANTIATE_TEST_SUITE_P(Audio, MixerGain,
                         testing::Values(GainCase{"sceneMinus40", 0.0f, -40.0f, 1.0f, 0.01},
                                         GainCase{"sceneMinus6", 0.0f, -6.0206f, 1.0f, 0.5},
                                         GainCase{"chainMultiplies", -6.0206f, -6.0206f, 0.5f, 0.125},
                                         GainCase{"sceneBoosted", 0.0f, 6.0206f, 0.5f, 1.0},
                                         GainCase{"silenceAtMinus80", 0.0f, -80.0f, 1.0f, 0.0},
                                         GainCase{"silenceBelowMinus80", 0.0f, -120.0f, 1.0f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioMixer, ParametersAndGroupsByName) {
    Testing::LogWatch log;
    AudioSystem system(AudioOutput::Loopback);
    auto& mixer = system.Mixer();
    EXPECT_EQ(mixer.Master().Name(), "master");
    AudioGroup& music = mixer.AddGroup("music", mixer.Master());
    AudioGroup& effects = mixer.AddGroup("effects", music);
    EXPECT_EQ(effects.Parent(), &music);
    EXPECT_EQ(mixer.FindGroup("effects"), &effects);
    EXPECT_EQ(mixer.FindGroup("nothing"), nullptr);

    log.Expect("exists already");
    // Asking for a taken name logs a line and returns the existing group, even though another
    // parent is given here.
    EXPECT_EQ(&mixer.AddGroup("music", effects), &music);

    // Reading an unknown parameter gives no value, while writing one reports failure and logs a
    // line.
    EXPECT_EQ(mixer.GetFloat("sceneVolume"), std::nullopt);
    log.Expect("no exposed parameter \"sceneVolume\"");
    EXPECT_FALSE(mixer.SetFloat("sceneVolume", -10.0f));

    mixer.Expose("sceneVolume", music);
    EXPECT_TRUE(mixer.SetFloat("sceneVolume", -10.0f));
    mixer.Expose("sceneVolume", effects); // moved: the old group keeps its volume
    // The parameter now reads the volume of "effects", still 0, not the -10 that was set on
    // "music".
    EXPECT_EQ(mixer.GetFloat("sceneVolume"), 0.0f);
    EXPECT_EQ(music.Volume(), -10.0f);
    EXPECT_TRUE(mixer.SetFloat("sceneVolume", 100.0f));
    EXPECT_EQ(effects.Volume(), Engine::AudioMixer::MAX_DECIBELS);
    // The request for 100 dB was cut to the maximum, which stands for a gain of 10. The parent's
    // -10 dB multiplies that by about 0.316, so the chain gives about 3.16.
    EXPECT_NEAR(effects.ChainGain(), 10.0f * std::pow(10.0f, -0.5f), 1e-4);
}

} // namespace
