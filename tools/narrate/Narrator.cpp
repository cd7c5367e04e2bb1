#include "Narrator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <opus/opusenc.h>
#include <utility>

namespace Narrator {
namespace {

// Synthesiser output in milliseconds per buffer.
constexpr int BUFFER_MS = 200;
// A sample this loud or louder is speech; the end of a word is its last such sample before the next word.
constexpr float VOICED_LEVEL = 0.02f;
// The highlight lets a word go this long after its sound has died away, in seconds.
constexpr double WORD_TAIL = 0.04;
constexpr float SAMPLE_SCALE = 1.0f / 32768.0f;

struct WordEvent {
    // Characters from the start of the text, from 1.
    int position = 0;
    // Milliseconds into the speech.
    int at = 0;
};

struct Collected {
    std::vector<float> samples;
    std::vector<WordEvent> words;
};

// What the synthesiser's callback fills, during one Speak; none between them, so that what it delivers late of an
// earlier text goes nowhere.
Collected* collecting = nullptr;

int Collect(short* wav, int count, espeak_EVENT* events) {
    if (!events || !collecting) return 0;
    Collected& out = *collecting;
    for (int i = 0; wav && i < count; ++i)
        out.samples.push_back(static_cast<float>(wav[i]) * SAMPLE_SCALE);
    for (const espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type == espeakEVENT_WORD) out.words.push_back({event->text_position, event->audio_position});
    }
    return 0;
}

// The synthesiser's sample rate, once it is set up; 0 when it cannot be.
int Initialised() {
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, BUFFER_MS, nullptr, espeakINITIALIZE_DONT_EXIT);
    return std::max(rate, 0);
}

// Letters and digits: ASCII ones, and every character from U+00C0 on but punctuation and symbols (U+2000 to
// U+2BFF), so that a dash or a quotation mark standing alone is not a word.
bool IsWordCharacter(char32_t c) {
    if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
    return c >= 0xC0 && (c < 0x2000 || c > 0x2BFF);
}

// The characters of UTF-8 text; a broken sequence reads as U+FFFD.
std::u32string Characters(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
        for (int k = 1; k < length; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            c = at < text.size() ? (c << 6U) | (static_cast<unsigned char>(text[at]) & 0x3FU) : U'\uFFFD';
        }
        out.push_back(length == 1 && lead >= 0x80 ? U'\uFFFD' : c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The end of the word's sound: its last voiced sample before `limit`, in samples.
std::size_t SoundEnd(const std::vector<float>& samples, std::size_t from, std::size_t limit) {
    std::size_t end = from;
    for (std::size_t i = from; i < limit && i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= VOICED_LEVEL) end = i + 1;
    }
    return end;
}

struct PlacedWord {
    std::string text;
    // Characters (not bytes) from the start, from 1 as the synthesiser counts: where the run starts and ends.
    int from = 0;
    int to = 0;
};

// The runs that WordsOf keeps, and where they stand.
std::vector<PlacedWord> PlacedWords(std::string_view text) {
    std::vector<PlacedWord> words;
    std::size_t at = 0;
    int characters = 0;
    const auto step = [&] {
        // Continuation bytes of UTF-8 do not start a character.
        if ((static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U) ++characters;
        ++at;
    };
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            step();
        const std::size_t start = at;
        const int position = characters + 1;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            step();
        const std::string_view run = text.substr(start, at - start);
        if (std::ranges::any_of(Characters(run), IsWordCharacter))
            words.push_back({std::string(run), position, characters + 1});
    }
    return words;
}

} // namespace

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    for (auto& word : PlacedWords(text))
        words.push_back(std::move(word.text));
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
    collecting = &collected;
    const espeak_ERROR result = espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    espeak_Synchronize();
    collecting = nullptr;
    if (result != EE_OK) {
        error = "the speech synthesiser failed";
        return std::nullopt;
    }
    // Each word by where it stands in the text: the synthesiser may hand over an event of its previous text first.
    const auto words = PlacedWords(text);
    std::vector<int> starts;
    for (const PlacedWord& word : words) {
        // A quotation mark before the letters moves the synthesiser's start of the word.
        const auto found =
            std::ranges::find_if(collected.words.rbegin(), collected.words.rend(), [&word](const WordEvent& event) {
                return event.position >= word.from && event.position < word.to;
            });
        if (found == collected.words.rend()) {
            error = "the synthesiser did not speak \"" + word.text + "\" as a word";
            return std::nullopt;
        }
        starts.push_back(found->at);
    }
    Narration narration;
    narration.rate = rate;
    narration.samples = std::move(collected.samples);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto start = static_cast<std::size_t>(starts[i]) * static_cast<std::size_t>(rate) / 1000;
        const std::size_t limit = i + 1 < words.size()
                                      ? static_cast<std::size_t>(starts[i + 1]) * static_cast<std::size_t>(rate) / 1000
                                      : narration.samples.size();
        const std::size_t end = SoundEnd(narration.samples, start, limit);
        const double from = static_cast<double>(start) / rate;
        const double to = std::min(static_cast<double>(end) / rate + WORD_TAIL, static_cast<double>(limit) / rate);
        narration.words.push_back({words[i].text, from, std::max(to, from)});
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
