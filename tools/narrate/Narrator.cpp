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
    struct Start {
        // Milliseconds from the start of the speech.
        int milliseconds = 0;
        // Characters from the start of the text, from 1.
        int character = 0;
    };
    std::vector<float> samples;
    // Where the synthesiser began each word it read; it may read one written word as two ("let's").
    std::vector<Start> wordStarts;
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
        if (event->type == espeakEVENT_WORD) out.wordStarts.push_back({event->audio_position, event->text_position});
    }
    return 0;
}

// The synthesiser's sample rate, once it is set up; 0 when it cannot be.
int Initialised() {
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, BUFFER_MS, nullptr, espeakINITIALIZE_DONT_EXIT);
    return std::max(rate, 0);
}

// A code point of UTF-8 text, and the bytes it takes.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    char32_t point = lead;
    length = 1;
    if (lead >= 0xF0) {
        length = 4;
        point = lead & 0x07U;
    } else if (lead >= 0xE0) {
        length = 3;
        point = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        length = 2;
        point = lead & 0x1FU;
    }
    for (std::size_t k = 1; k < length && at + k < text.size(); ++k)
        point = (point << 6U) | (static_cast<unsigned char>(text[at + k]) & 0x3FU);
    return point;
}

bool IsSpace(char32_t point) {
    return point == U' ' || point == U'\n' || point == U'\t' || point == U'\r';
}

// Latin and Cyrillic letters and digits are read; quotes, dashes and stops are not.
bool IsRead(char32_t point) {
    const bool ascii = point < 0x80 && std::isalnum(static_cast<int>(point)) != 0;
    const bool letter =
        (point >= 0xC0 && point <= 0x24F && point != 0xD7 && point != 0xF7) || (point >= 0x400 && point <= 0x4FF);
    return ascii || letter;
}

// The end of the word's sound: its last voiced sample before `limit`, in samples.
std::size_t SoundEnd(const std::vector<float>& samples, std::size_t from, std::size_t limit) {
    std::size_t end = from;
    for (std::size_t i = from; i < limit && i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= VOICED_LEVEL) end = i + 1;
    }
    return end;
}

// A written word: its text and its characters, counted from 1 as the synthesiser counts them, [first, last].
struct Run {
    std::string text;
    int first = 0;
    int last = 0;
};

// The runs between white space that hold something read.
std::vector<Run> RunsOf(std::string_view text) {
    std::vector<Run> runs;
    Run current;
    bool open = false;
    bool read = false;
    int character = 1;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length, ++character) {
        const char32_t point = Decode(text, at, length);
        if (IsSpace(point)) {
            if (open && read) runs.push_back(std::move(current));
            current = Run{};
            open = read = false;
            continue;
        }
        if (!open) current.first = character;
        open = true;
        current.last = character;
        current.text.append(text.substr(at, length));
        read = read || IsRead(point);
    }
    if (open && read) runs.push_back(std::move(current));
    return runs;
}

// Milliseconds where each written word starts. The synthesiser may read one written word as several ("let's") or
// report a start inside an earlier word after a quotation: a word starts at the first start heard inside it. Short
// words said together with the next one have no start of their own: they take a share of the time between their
// neighbours' starts by their place in the text. None when nothing was heard at all.
std::optional<std::vector<double>> StartsOf(const std::vector<Run>& runs, const std::vector<Collected::Start>& heard,
                                            double length) {
    std::vector<double> starts(runs.size(), -1.0);
    for (const Collected::Start& start : heard) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (start.character < runs[k].first || start.character > runs[k].last) continue;
            if (starts[k] < 0.0) starts[k] = start.milliseconds / 1000.0;
            break;
        }
    }
    if (!runs.empty() && std::ranges::all_of(starts, [](double start) { return start < 0.0; })) return std::nullopt;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (starts[k] >= 0.0) continue;
        std::size_t before = k;
        while (before > 0 && starts[before] < 0.0)
            --before;
        std::size_t after = k;
        while (after < runs.size() && starts[after] < 0.0)
            ++after;
        const double from = starts[before] >= 0.0 ? starts[before] : 0.0;
        const double to = after < runs.size() ? starts[after] : length;
        const int first = starts[before] >= 0.0 ? runs[before].first : 1;
        const int end = after < runs.size() ? runs[after].first : runs.back().last + 1;
        const double share = end > first ? static_cast<double>(runs[k].first - first) / (end - first) : 0.0;
        starts[k] = from + ((to - from) * share);
    }
    // Starts heard out of order would give a word a negative length: each starts no earlier than the one before.
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] = std::max(starts[k], starts[k - 1]);
    return starts;
}

} // namespace

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    for (Run& run : RunsOf(text))
        words.push_back(std::move(run.text));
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
    const std::vector<Run> words = RunsOf(text);
    const auto starts = StartsOf(words, collected.wordStarts, static_cast<double>(collected.samples.size()) / rate);
    if (!starts) {
        error = "the synthesiser read none of the words";
        return std::nullopt;
    }
    Narration narration;
    narration.rate = rate;
    narration.samples = std::move(collected.samples);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto start = static_cast<std::size_t>((*starts)[i] * rate);
        const std::size_t limit =
            i + 1 < words.size() ? static_cast<std::size_t>((*starts)[i + 1] * rate) : narration.samples.size();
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
