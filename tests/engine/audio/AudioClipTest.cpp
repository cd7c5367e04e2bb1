/*
 * Checks that clips can be made from sound files, bytes in memory, raw samples and a reader, and
 * that bad input gives a null clip or an early end instead of a crash. Most tests encode a sine
 * into a folder of their own, load it back and, where sound matters, play it through a loopback
 * system whose output Mix collects, so no sound card is involved. Many cases run twice, loaded
 * whole and streamed, because the two modes decode at different moments. An expected log line is
 * announced before the call that causes it.
 */
#include "engine/audio/AudioClip.h"

#include "AudioTestKit.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogWatch.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace AudioTestKit;
using Engine::AudioClip;
using Engine::AudioLoad;
using Engine::AudioOutput;
using Engine::AudioSystem;
using Engine::AudioVoice;

namespace {

// One encoding to try. The format field joins the sound-file library's container and codec flags,
// and the name becomes part of the test's name.
struct FormatCase {
    const char* name;
    const char* file;
    int format;
    int channels;
    int frequency;
    // Lossy coders pad or trim the ends a little.
    double lengthTolerance;
};

class ClipFormat : public testing::TestWithParam<std::tuple<FormatCase, AudioLoad>> {};

TEST_P(ClipFormat, LoadsAndPlaysItsTone) {
    const auto& [param, load] = GetParam();
    Testing::LogWatch log;
    TempFolder folder;
    const auto path = folder / param.file;
    constexpr double Seconds = 0.75;
    WriteSoundFile(path, Sine(440.0, Seconds, param.frequency, param.channels), param.channels, param.frequency,
                   param.format);

    AudioSystem system(AudioOutput::Loopback);
    const auto clip = AudioClip::Load(system, path, load);
    ASSERT_NE(clip, nullptr);
    // The clip is named after its file, without the extension.
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_EQ(clip->Channels(), param.channels);
    EXPECT_EQ(clip->Frequency(), param.frequency);
    EXPECT_EQ(clip->Streamed(), load == AudioLoad::Streamed);
    EXPECT_NEAR(clip->Length(), Seconds, param.lengthTolerance);

    AudioVoice voice = system.CreateVoice();
    voice.SetClip(clip);
    voice.Play();
    const auto output = Mix(system, 0.5);
    // Offsets count interleaved samples, two per moment, so this skips the first 0.1 s, where a
    // coder may still be settling, and keeps the next 0.25 s. At 440 Hz that holds about 110
    // periods, enough for a steady frequency reading.
    const auto left = Channel(std::span(output).subspan(Rate / 5, Rate / 2), 0);
    EXPECT_NEAR(ZeroCrossingHertz(left, Rate), 440.0, 4.0);
    EXPECT_GT(Rms(left), 0.1);
}

// Combine pairs each of the five formats with both load modes, giving ten tests. The uncompressed
// files keep their frame count exactly (0.75 s at 44100 Hz is 33075 frames), hence their tiny
// tolerance; the lossy ones are allowed up to 0.06 s.
INSTANTIATE_TEST_SUITE_P(
    Audio, ClipFormat,
    testing::Combine(
        testing::Values(FormatCase{"wav", "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1e-9},
                        FormatCase{"wavStereo", "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 1e-9},
                        FormatCase{"oggVorbis", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0.01},
                        FormatCase{"oggOpus", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, 0.03},
                        FormatCase{"mp3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 0.06}),
        testing::Values(AudioLoad::Whole, AudioLoad::Streamed)),
    [](const auto& info) {
        // Test names must be unique within the suite, so the load mode is appended to the format's
        // name.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == AudioLoad::Whole ? "Whole" : "Streamed");
    });

TEST(AudioClip, DecodesBytesInMemory) {
    Testing::LogWatch log;
    TempFolder folder;
    WriteSoundFile(folder / "tone.ogg", Sine(440.0, 1.0, 44100), 1, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    std::ifstream in(folder / "tone.ogg", std::ios::binary);
    // Stream iterators deliver chars while Decode is given std::byte, so the content is read first
    // and then copied over.
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());

    AudioSystem system(AudioOutput::Loopback);
    // The same buffer serves both passes and outlives both clips.
    for (const AudioLoad load : {AudioLoad::Whole, AudioLoad::Streamed}) {
        // Bytes carry no file name, so the clip takes the name passed in.
        const auto clip = AudioClip::Decode(system, "narration", bytes, load);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), "narration");
        EXPECT_NEAR(clip->Length(), 1.0, 0.01);
        AudioVoice voice = system.CreateVoice();
        voice.SetClip(clip);
        voice.Play();
        EXPECT_NEAR(ZeroCrossingHertz(Channel(Mix(system, 0.5), 0), Rate), 440.0, 4.0);
    }
}

// A file that must not load, with text expected in the log when it is tried.
struct BadFileCase {
    const char* name;
    const char* file;
    std::string bytes; // none: the file is not made
    const char* logged;
};

class BadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, FailsWithOneLine) {
    const auto& param = GetParam();
    Testing::LogWatch log;
    TempFolder folder;
    const auto path = folder / param.file;
    // Both "missing" and "empty" have no bytes, so the case's name tells them apart: "empty" gets
    // a file of zero length, "missing" gets no file at all.
    if (!param.bytes.empty() || std::string_view(param.name) == "empty") std::ofstream(path) << param.bytes;
    AudioSystem system(AudioOutput::Loopback);
    for (const AudioLoad load : {AudioLoad::Whole, AudioLoad::Streamed}) {
        // Announced inside the loop because each of the two loads logs its own line.
        log.Expect(param.logged);
        EXPECT_EQ(AudioClip::Load(system, path, load), nullptr);
    }
    // A failed load must leave no clip registered with the system.
    EXPECT_EQ(system.ClipCount(), 0u);
}

// Gives the raw bytes of a valid WAV file with ten silent 16-bit frames, for a test to cut. It
// leaves h.wav in the given folder.
std::string TinyWav(const TempFolder& folder, int channels) {
    WriteSoundFile(folder / "h.wav", std::vector<float>(static_cast<std::size_t>(channels) * 10), channels, 8000,
                   SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::ifstream in(folder / "h.wav", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cut header is built with an explicit length of 16 because it contains zero bytes, at the
// first of which a plain C string would end. Those 16 bytes stop right after the "fmt " tag,
// before the format itself.
INSTANTIATE_TEST_SUITE_P(Audio, BadFile,
                         testing::Values(BadFileCase{"missing", "gone.wav", "", "cannot read"},
                                         BadFileCase{"empty", "empty.wav", "", "cannot read"},
                                         BadFileCase{"notAudio", "words.ogg", "Once upon a time, in a land far away",
                                                     "cannot read"},
                                         BadFileCase{"cutHeader", "cut.wav",
                                                     std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), "cannot read"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, RefusesWhatItCannotPlay) {
    Testing::LogWatch log;
    TempFolder folder;
    AudioSystem system(AudioOutput::Loopback);
    // Six channels with 100 frames each: a well-formed file that is refused for its channel count
    // alone.
    WriteSoundFile(folder / "surround.wav", std::vector<float>(6 * 100), 6, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    log.Expect("6 channels");
    EXPECT_EQ(AudioClip::Load(system, folder / "surround.wav"), nullptr);

    log.Expect("needs 1 or 2 channels");
    EXPECT_EQ(AudioClip::FromSamples(system, "odd", std::vector<float>(30), 3, 48000), nullptr);

    log.Expect("decoding broken failed");
    // The reader fails at frame Rate / 2, halfway through a one-second tone. Loading whole decodes
    // up to the end before returning, so the fault costs the entire clip; a streamed clip would
    // meet it only while playing.
    EXPECT_EQ(AudioClip::FromReader(system, "broken",
                                    std::make_unique<MemoryReader>(Sine(440.0, 1.0, Rate), 1, Rate, Rate / 2),
                                    AudioLoad::Whole),
              nullptr);

    // A header that claims far more than the file holds allocates nothing for it and gives what is there.
    std::string wav = TinyWav(folder, 1);
    // Four bytes are two 16-bit mono frames, so the header still announces ten frames while fewer
    // follow. The check accepts any count up to ten.
    wav.resize(wav.size() - 4);
    std::ofstream(folder / "short.wav", std::ios::binary) << wav;
    const auto clip = AudioClip::Load(system, folder / "short.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_LE(clip->Frames(), 10);
}

TEST(AudioClip, FromSamplesKeepsItsShape) {
    Testing::LogWatch log;
    AudioSystem system(AudioOutput::Loopback);
    const auto clip = AudioClip::FromSamples(system, "chime", Sine(440.0, 0.5, 22050, 2), 2, 22050);
    ASSERT_NE(clip, nullptr);
    // Half a second at 22050 Hz is 11025 frames, though the vector holds 22050 samples: a stereo
    // frame is two of them.
    EXPECT_EQ(clip->Frames(), 11025);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    EXPECT_EQ(system.ClipCount(), 1u);
    // No samples at all is still a valid clip, not an error; playing it is over at once.
    const auto empty = AudioClip::FromSamples(system, "empty", {}, 1, 48000);
    ASSERT_NE(empty, nullptr);
    AudioVoice voice = system.CreateVoice();
    voice.SetClip(empty);
    voice.Play();
    EXPECT_FALSE(voice.IsPlaying());
}

} // namespace

namespace {

// A format together with the damage done to its file. The tone's length is not compared here, so
// the format's length tolerance stays 0.
struct ScrambledCase {
    FormatCase format;
    // Where the damage starts, as a share of the file.
    double damageFrom;
    // The line each load logs; none when the damage only changes what the samples say.
    const char* logged;
};

class ScrambledBody : public testing::TestWithParam<ScrambledCase> {};

// Damage past the header reaches the decoders themselves: a clip refuses to load, or stops where decoding fails,
// with one line either way, or plays what the decoder makes of it; nothing else breaks. The Vorbis file is damaged
// after its headers only: the sound-file library leaks a little when those are broken.
TEST_P(ScrambledBody, FailsOrPlaysWithoutHarm) {
    // The names bind in the order the fields are declared, so the first one is the format, not the
    // whole case.
    const auto& [param, damageFrom, logged] = GetParam();
    Testing::LogWatch log;
    TempFolder folder;
    const auto path = folder / param.file;
    WriteSoundFile(path, Sine(440.0, 1.0, param.frequency, param.channels), param.channels, param.frequency,
                   param.format);
    std::string bytes;
    {
        // The inner scope closes the reading stream before the same path is opened for writing.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A fixed seed damages the file the same way on each run, so a failure can be repeated. The
    // arithmetic wraps on purpose, which is well defined for unsigned integers, and the top byte
    // is used because the low bits of such a generator repeat quickly.
    std::uint32_t seed = 12345;
    // For the mono 16-bit WAV, one second is 88200 bytes of samples, so a share of 0.33 starts the
    // damage near byte 29100, far past the header.
    for (auto i = static_cast<std::size_t>(static_cast<double>(bytes.size()) * damageFrom); i < bytes.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(seed >> 24);
    }
    std::ofstream(path, std::ios::binary) << bytes;

    AudioSystem system(AudioOutput::Loopback);
    for (const AudioLoad load : {AudioLoad::Whole, AudioLoad::Streamed}) {
        if (logged != nullptr) log.Expect(logged);
        const auto clip = AudioClip::Load(system, path, load);
        // A null clip is an accepted outcome: a whole load may refuse a file that a streamed load
        // opens and gives up on later.
        if (!clip) continue;
        AudioVoice voice = system.CreateVoice();
        voice.SetClip(clip);
        voice.Play();
        // Longer than the one-second tone, so the voice must have ended, whether at the fault or
        // at the clip's normal end.
        Mix(system, 1.2);
        EXPECT_FALSE(voice.IsPlaying());
    }
}

// Any bytes are valid uncompressed samples, so the damaged WAV only turns to noise and logs
// nothing. The Opus and MP3 cases do expect a line, once for each load mode.
INSTANTIATE_TEST_SUITE_P(
    Audio, ScrambledBody,
    testing::Values(ScrambledCase{FormatCase{"wav", "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0}, 0.33,
                                  nullptr},
                    ScrambledCase{FormatCase{"oggVorbis", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0},
                                  0.67, nullptr},
                    ScrambledCase{FormatCase{"oggOpus", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, 0}, 0.33,
                                  "malformed"},
                    ScrambledCase{FormatCase{"mp3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 0},
                                  0.33, "decoding tone failed"}),
    [](const auto& info) { return std::string(info.param.format.name); });

} // namespace
