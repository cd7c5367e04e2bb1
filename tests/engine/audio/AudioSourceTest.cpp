#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

class AudioSources : public Testing::EngineFixture {};

TEST_F(AudioSources, SourceFollowsItsObjectAndStopsWithIt) {
    auto& audio = Runtime().Audio();
    EXPECT_EQ(audio.Output(), Engine::AudioOutput::Clocked);
    std::vector<float> tone(Engine::AudioSystem::SAMPLE_RATE);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin(static_cast<float>(i) * 0.05f);
    auto clip = Engine::AudioClip::FromSamples(audio, "tone", tone, 1, Engine::AudioSystem::SAMPLE_RATE);
    ASSERT_TRUE(clip);

    auto& object = Engine::Object::Create("speaker");
    object.GetTransform().SetPosition({3, 0, 0});
    auto& source = object.AddBehaviour<Engine::AudioSource>();
    source.Voice().SetSpatial(true);
    source.SetClip(clip);
    source.Play();
    object.GetTransform().SetPosition({5, 0, 0});
    Frames(2);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.Voice().Position(), glm::vec3(5, 0, 0));

    // A clip of one second ends on the stepped clock, with no sound card.
    Frames(60);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
