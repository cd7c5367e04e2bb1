#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Narration for the sample books: a text spoken by the speech synthesiser, with the time of every word as the
// read-along needs it, and the speech encoded as Ogg Opus. The synthesiser is a single instance per process; these
// calls are for one thread.
namespace Narrator {

struct Word {
    std::string text;
    // Seconds from the start of the speech: the word is heard for from <= t < to.
    double from = 0.0;
    double to = 0.0;
};

struct Narration {
    // Mono samples in -1..1 at `rate` per second.
    std::vector<float> samples;
    int rate = 0;
    std::vector<Word> words;
};

struct Voice {
    // The synthesiser's voice name, such as "en" or "ru".
    std::string name = "en";
    int wordsPerMinute = 140;
    // 0..99; 50 is the voice's own.
    int pitch = 50;
};

// Speaks the text. A word is a run of letters or digits between white space, as the read-along counts them; its
// time runs from where the synthesiser starts it to where its sound ends before the next word. None, with the
// reason, when the synthesiser is missing, does not know the voice or does not speak a word of the text as one.
std::optional<Narration> Speak(std::string_view text, const Voice& voice, std::string& error);

// The narration as an Ogg Opus file; none when the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodeOpus(const Narration& narration);

// Words of the text as the read-along numbers them: runs between white space that hold a letter or a digit.
std::vector<std::string> WordsOf(std::string_view text);

} // namespace Narrator
