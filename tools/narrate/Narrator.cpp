#include "Narrator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <opus/opusenc.h>

namespace Narrator {
namespace {

// Synthesiser output in milliseconds per buffer.
constexpr int BUFFER_MS = 200;
// A sample this loud or louder is speech; the end of a word is its last such sample before the next word.
constexpr float VOICED_LEVEL = 0.02f;
// The highlight lets a word go this long after its sound has died away, in seconds.
constexpr double WORD_TAIL = 0.04;
constexpr float SAMPLE_SCALE = 1.0f / 32768.0f;

struct Collected {
    std::vector<float> samples;
    // Milliseconds where each word starts.
    std::vector<int> wordStarts;
};

int Collect(short* wav, int count, espeak_EVENT* events) {
    if (!events || !events->user_data) return 0;
    auto& out = *static_cast<Collected*>(events->user_data);
    for (int i = 0; wav && i < count; ++i)
        out.samples.push_back(static_cast<float>(wav[i]) * SAMPLE_SCALE);
    for (const espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type == espeakEVENT_WORD) out.wordStarts.push_back(event->audio_position);
    }
    return 0;
}

// The synthesiser's sample rate, once it is set up; 0 when it cannot be.
int Initialised() {
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, BUFFER_MS, nullptr, espeakINITIALIZE_DONT_EXIT);
    return std::max(rate, 0);
}

bool IsWordCharacter(unsigned char c) {
    // Bytes of multi-byte characters (Cyrillic letters here) count as letters.
    return c >= 0x80 || std::isalnum(c) != 0;
}

// The end of the word's sound: its last voiced sample before `limit`, in samples.
std::size_t SoundEnd(const std::vector<float>& samples, std::size_t from, std::size_t limit) {
    std::size_t end = from;
    for (std::size_t i = from; i < limit && i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= VOICED_LEVEL) end = i + 1;
    }
    return end;
}

} // namespace

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const std::string_view run = text.substr(start, at - start);
        if (std::ranges::any_of(run, [](char c) { return IsWordCharacter(static_cast<unsigned char>(c)); }))
            words.emplace_back(run);
    }
    return words;
}

std::optional<Narration> Speak(std::string_view text, const Voice& voice, std::string& error) {
    const int rate = Initialised();
    if (rate == 0) {
        error = "the speech synthesiser cannot start";
        return std::nullopt;
    }
    if (espeak_SetVoiceByName(voice.name.c_str()) != EE_OK) {
        error = "the speech synthesiser has no voice " + voice.name;
        return std::nullopt;
    }
    espeak_SetParameter(espeakRATE, voice.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, voice.pitch, 0);
    espeak_SetSynthCallback(&Collect);
    Collected collected;
    const std::string spoken(text);
    const espeak_ERROR result = espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &collected);
    espeak_Synchronize();
    if (result != EE_OK) {
        error = "the speech synthesiser failed";
        return std::nullopt;
    }
    const std::vector<std::string> words = WordsOf(text);
    if (collected.wordStarts.size() != words.size()) {
        error = "the synthesiser spoke " + std::to_string(collected.wordStarts.size()) + " words of " +
                std::to_string(words.size());
        return std::nullopt;
    }
    Narration narration;
    narration.rate = rate;
    narration.samples = std::move(collected.samples);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto start = static_cast<std::size_t>(collected.wordStarts[i]) * static_cast<std::size_t>(rate) / 1000;
        const std::size_t limit = i + 1 < words.size() ? static_cast<std::size_t>(collected.wordStarts[i + 1]) *
                                                             static_cast<std::size_t>(rate) / 1000
                                                       : narration.samples.size();
        const std::size_t end = SoundEnd(narration.samples, start, limit);
        const double from = static_cast<double>(start) / rate;
        const double to = std::min(static_cast<double>(end) / rate + WORD_TAIL, static_cast<double>(limit) / rate);
        narration.words.push_back({words[i], from, std::max(to, from)});
    }
    return narration;
}

std::optional<std::vector<std::uint8_t>> EncodeOpus(const Narration& narration) {
    std::vector<std::uint8_t> out;
    OpusEncCallbacks callbacks{[](void* user, const unsigned char* data, opus_int32 length) {
                                   auto& bytes = *static_cast<std::vector<std::uint8_t>*>(user);
                                   bytes.insert(bytes.end(), data, data + length);
                                   return 0;
                               },
                               [](void*) { return 0; }};
    OggOpusComments* comments = ope_comments_create();
    int error = 0;
    OggOpusEnc* encoder = ope_encoder_create_callbacks(&callbacks, &out, comments, narration.rate, 1, 0, &error);
    bool written = encoder != nullptr;
    if (encoder) {
        written = ope_encoder_write_float(encoder, narration.samples.data(),
                                          static_cast<int>(narration.samples.size())) == OPE_OK &&
                  ope_encoder_drain(encoder) == OPE_OK;
        ope_encoder_destroy(encoder);
    }
    ope_comments_destroy(comments);
    if (!written) return std::nullopt;
    return out;
}

} // namespace Narrator
