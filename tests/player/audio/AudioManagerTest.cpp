/*
 * Drives the audio manager of a running player and checks tag switches, volumes and the book-wide
 * track. The fixture loads a one-scene book with a one-second song and records tag changes as
 * lines of text, which the first test compares as a whole. The later tests read volumes,
 * completions and the song's reference count, letting frames run in between because fades and clip
 * ends take time.
 */
#include "player/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "player/PlayerFixture.h"
#include "player/audio/GlobalAudio.h"
#include "player/model/Project.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::AudioManager;
using BookPlayer::GlobalAudio;
using Lines = std::vector<std::string>;

namespace {

class AudioChannels : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a book that did not load.
        ASSERT_TRUE(Load(Book(R"({"sounds": {"song": {"tone": 220, "seconds": 1}},
            "project": {"uuid": "sounds", "scenes": [{"id": 1, "type": "scene2d", "actions": []}]}})"))
                        .completed);
        Lines* into = &changes;
        // Added after the load, so switches made while loading leave no lines.
        Audio().onChange.Add([into](const std::string& tag, bool on) { into->push_back(tag + (on ? " on" : " off")); });
    }
    AudioManager& Audio() { return *Player().audioManager; }
    // The book-wide audio, as a book's global audio object brings it.
    GlobalAudio& BookWide() {
        Engine::Object& holder =
            Engine::Object::Create(std::string(GlobalAudio::OBJECT_NAME), &Player().project->GetObject());
        // Initialize takes no arguments, so the player has to be in its field before the call.
        auto& global = holder.AddBehaviour<GlobalAudio>();
        global.player = &Player();
        global.Initialize();
        return global;
    }
    // The book's song, looped at full volume on the music tag.
    static GlobalAudio::SubAudio* PlaySong(GlobalAudio& global) {
        return global.Play("song", true, 1.0f, 1.0f, "music", nullptr);
    }
    // Silent mono samples at 48000 a second: 0.1 seconds gives 4800 samples.
    std::shared_ptr<Engine::AudioClip> Clip(double seconds) {
        const std::vector<float> silence(static_cast<std::size_t>(seconds * 48000), 0.0f);
        return Engine::AudioClip::FromSamples(Runtime().Audio(), "clip", silence, 1, 48000);
    }
    Lines changes;
    int completions = 0;
};

TEST_F(AudioChannels, TagsAreOnUntilSwitchedAndNarrationAndTipsExcludeEachOther) {
    EXPECT_TRUE(Audio().Get(""));
    EXPECT_TRUE(Audio().Get("music"));
    EXPECT_FALSE(Audio().Get("tips")) << "every load starts without tips";
    changes.clear();
    Audio().Set("SoundFX", false);
    // The lookup ignores case and surrounding spaces, so this finds the tag switched as SoundFX.
    EXPECT_FALSE(Audio().Get(" soundfx "));
    // The stored key keeps the spelling given to Set. The fallback is true, so a missing entry
    // fails the check.
    EXPECT_EQ(HashtableExtensions::Get<bool>(*Player().settings->GetData(), "audio-manager-tag-SoundFX", true), false);
    Audio().Set("tips", true);
    Audio().Set("tips", true);
    Audio().Set("narration", true);
    // Four calls give five lines: the repeated tips call adds none, and each switch reports itself
    // before the tag it turns off.
    EXPECT_EQ(changes, (Lines{"SoundFX off", "tips on", "narration off", "narration on", "tips off"}));
}

TEST_F(AudioChannels, VolumesFollowTheHostAndOneShotsPlayAtTheirShare) {
    int volumeChanges = 0;
    Audio().onAudioVolumeChange.Add([&volumeChanges] { ++volumeChanges; });
    Audio().SetSoundFXVolume(0.8f);
    Audio().SetSoundFXVolume(0.8f);
    Audio().SetMusicVolume(0.3f);
    // Three calls but two changes, as setting 0.8 again raises nothing.
    EXPECT_EQ(volumeChanges, 2);
    EXPECT_FLOAT_EQ(Audio().VolumeByTag("music"), 0.3f);
    // A tag other than the exact music gets the sound effects volume.
    EXPECT_FLOAT_EQ(Audio().VolumeByTag("Music"), 0.8f) << "the match is exact";
    int* done = &completions;
    auto* shot = Audio().PlaySoundShot(Clip(0.1), 0.5f, [done] { ++*done; });
    ASSERT_TRUE(shot);
    // The shot's share times the effects volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(shot->Voice().Volume(), 0.4f);
    Frames(12);
    EXPECT_EQ(completions, 1);
    Audio().PlaySoundShot(Clip(1.0), 1.0f, [done] { ++*done; });
    Audio().RemoveAll();
    Frames(70);
    EXPECT_EQ(completions, 1) << "removed by a scene change before its end";
    EXPECT_FALSE(Audio().PlaySoundShot(nullptr, 1.0f, nullptr));
}

TEST_F(AudioChannels, TheBookWideTrackKeepsItsVolumeWhileTheSceneFades) {
    Audio().SetMusicVolume(0.6f);
    auto* track = PlaySong(BookWide());
    ASSERT_TRUE(RunUntil([&] { return track->IsPlaying(); }));
    Frames(40);
    const Engine::AudioVoice& voice = track->audioSource->Voice();
    Engine::AudioMixer& mixer = *Player().audioMixer;
    // What the voice reaches the output with: its own volume through every group above it.
    const auto heard = [&] {
        // A voice without a group is measured against the master alone.
        const Engine::AudioGroup* group = voice.Group();
        return voice.Volume() * (group ? group->ChainGain() : mixer.Master().ChainGain());
    };
    EXPECT_NEAR(heard(), 0.6f, 1e-3f) << "at the music volume";
    // The one page replayed: the scene channel fades out and comes back.
    Player().ResetScene();
    // A missing parameter reads as 0, which is not below -20, so it cannot end the wait early.
    ASSERT_TRUE(RunUntil([&] { return mixer.GetFloat("sceneVolume").value_or(0.0f) < -20.0f; }))
        << "the scene channel fades out";
    // Measured while the scene channel is down; a track routed through that channel would have
    // dropped with it.
    EXPECT_NEAR(heard(), 0.6f, 1e-3f);
    EXPECT_TRUE(voice.IsPlaying());
}

TEST_F(AudioChannels, TheBookWideTrackStaysOneAndPausesWithItsTag) {
    GlobalAudio& global = BookWide();
    auto* track = PlaySong(global);
    ASSERT_TRUE(RunUntil([&] { return track->IsPlaying(); }));
    // Playing the song again returns the running track and takes no second reference, which the
    // count of 1 below confirms.
    EXPECT_EQ(PlaySong(global), track);
    Frames(40);
    EXPECT_NEAR(track->Volume(), 1.0f, 1e-3) << "faded in";
    Audio().Set("music", false);
    EXPECT_FALSE(track->audioSource->IsPlaying());
    Audio().Set("music", true);
    EXPECT_TRUE(track->audioSource->IsPlaying());
    EXPECT_EQ(Player().assetsManager->FindResource("song")->referenceCount, 1);
    global.Stop();
    // The song is given back at the end of the fade, so the count is read after these frames.
    Frames(40);
    EXPECT_EQ(Player().assetsManager->FindResource("song")->referenceCount, 0) << "released once, when faded out";
}

} // namespace
