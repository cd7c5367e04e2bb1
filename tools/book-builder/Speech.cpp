#include "Speech.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <espeak-ng/speak_lib.h>

namespace BookBuilder {
namespace {

constexpr float SAMPLE_SCALE = 1.0f / 32768.0f;
constexpr float MILLISECONDS = 1000.0f;

// What the synthesiser hands back while it reads: its samples and where each word begins, in its own rate.
struct Heard {
    struct Start {
        float seconds = 0.0f;
        // In characters from the start of the text, from 1.
        int character = 0;
    };
    std::vector<float> samples;
    std::vector<Start> starts;
};

// A code point of UTF-8 text and the bytes it takes.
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

bool Space(char32_t point) {
    return point == U' ' || point == U'\n' || point == U'\t' || point == U'\r';
}

// Latin and Cyrillic letters and digits are read; quotes, dashes and stops are not.
bool Read(char32_t point) {
    const bool ascii = point < 0x80 && std::isalnum(static_cast<int>(point));
    const bool letter =
        (point >= 0xC0 && point <= 0x24F && point != 0xD7 && point != 0xF7) || (point >= 0x400 && point <= 0x4FF);
    return ascii || letter;
}

// The runs between white space that hold something read, as ranges of characters from 0: [first, last].
std::vector<std::pair<int, int>> SpokenRuns(std::string_view text) {
    std::vector<std::pair<int, int>> runs;
    int character = 0;
    int first = -1;
    bool spoken = false;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length, ++character) {
        const char32_t point = Decode(text, at, length);
        if (Space(point)) {
            if (first >= 0 && spoken) runs.emplace_back(first, character - 1);
            first = -1;
            spoken = false;
            continue;
        }
        if (first < 0) first = character;
        spoken = spoken || Read(point);
    }
    if (first >= 0 && spoken) runs.emplace_back(first, character - 1);
    return runs;
}

int Collect(short* wave, int count, espeak_EVENT* events) {
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        auto* heard = static_cast<Heard*>(event->user_data);
        if (heard && event->type == espeakEVENT_WORD)
            heard->starts.push_back({static_cast<float>(event->audio_position) / MILLISECONDS, event->text_position});
    }
    if (wave && count > 0 && events && events->user_data) {
        auto* heard = static_cast<Heard*>(events->user_data);
        for (int i = 0; i < count; ++i)
            heard->samples.push_back(static_cast<float>(wave[i]) * SAMPLE_SCALE);
    }
    return 0;
}

// Linear resampling, enough for a voice.
std::vector<float> Resample(const std::vector<float>& samples, int from, int to) {
    if (samples.empty() || from == to) return samples;
    const double step = static_cast<double>(from) / static_cast<double>(to);
    const auto count = static_cast<std::size_t>(static_cast<double>(samples.size()) / step);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(at);
        const auto share = static_cast<float>(at - static_cast<double>(k));
        const float next = k + 1 < samples.size() ? samples[k + 1] : samples[k];
        out[i] = samples[k] + ((next - samples[k]) * share);
    }
    return out;
}

} // namespace

std::optional<Speech> Speak(std::string_view text, const std::string& voice, int rate, std::string& error) {
    // The synthesiser is one per process and does not start again once stopped: it starts on first use and stays.
    static const int own = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (own <= 0) {
        error = "the speech synthesiser did not start";
        return std::nullopt;
    }
    espeak_SetSynthCallback(Collect);
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        error = "no voice for " + voice;
        return std::nullopt;
    }
    Heard heard;
    const std::string spoken(text);
    // Synchronous: the whole text is read, and handed to Collect, before this returns.
    const espeak_ERROR said =
        espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &heard);
    if (said != EE_OK || heard.samples.empty()) {
        error = "the speech synthesiser said nothing";
        return std::nullopt;
    }
    // The synthesiser may read one written word as several (or a dash as one): each written word starts where the
    // first of its own starts does, and lasts until the next written word starts.
    Speech speech;
    speech.samples = Resample(heard.samples, own, rate);
    const float length = static_cast<float>(heard.samples.size()) / static_cast<float>(own);
    const auto runs = SpokenRuns(text);
    std::vector<float> begins(runs.size(), -1.0f);
    for (const Heard::Start& start : heard.starts) {
        const int character = start.character - 1;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (character < runs[k].first || character > runs[k].second) continue;
            if (begins[k] < 0.0f) begins[k] = start.seconds;
            break;
        }
    }
    // Short words said together with the next one have no start of their own: they take a share of the time
    // between their neighbours' starts by their place in the text.
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (begins[k] >= 0.0f) continue;
        std::size_t before = k;
        while (before > 0 && begins[before] < 0.0f)
            --before;
        std::size_t after = k;
        while (after < runs.size() && begins[after] < 0.0f)
            ++after;
        const float from = begins[before] >= 0.0f ? begins[before] : 0.0f;
        const float to = after < runs.size() ? begins[after] : length;
        const int start = begins[before] >= 0.0f ? runs[before].first : 0;
        const int end = after < runs.size() ? runs[after].first : runs.back().second + 1;
        const float share =
            end > start ? static_cast<float>(runs[k].first - start) / static_cast<float>(end - start) : 0.0f;
        begins[k] = from + ((to - from) * share);
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const float to = k + 1 < runs.size() ? begins[k + 1] : length;
        speech.words.push_back({begins[k], std::max(to, begins[k])});
    }
    return speech;
}

} // namespace BookBuilder
