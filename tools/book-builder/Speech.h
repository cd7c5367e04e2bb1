#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BookBuilder {

// A text read aloud by the speech synthesiser, for narrations that read-along follows.
struct Speech {
    struct Word {
        // Seconds from the start of the narration; a word lasts until the next one begins.
        float from = 0.0f;
        float to = 0.0f;
    };
    // Mono, at the rate asked for, -1 to 1.
    std::vector<float> samples;
    // One per written word that holds a letter or a digit, in reading order; dashes and other marks standing
    // alone are no words.
    std::vector<Word> words;
};

// Reads UTF-8 text with the voice of a language ("en", "ru", ...) at `rate` samples a second. Fails with a reason
// when the synthesiser cannot start, has no such voice, or says nothing.
std::optional<Speech> Speak(std::string_view text, const std::string& voice, int rate, std::string& error);

} // namespace BookBuilder
