#include "Narrator.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>

// narrate [--voice en] [--speed 140] [--pitch 50] TEXT OUT.opus: speaks the text into an Ogg Opus file and prints
// one line per word: its start and end in seconds, then the word.
int main(int argc, char** argv) {
    CLI::App app{"Speaks a text for a book's read-along"};
    Narrator::Voice voice;
    std::string text;
    std::string out;
    app.add_option("--voice", voice.name, "the synthesiser's voice");
    app.add_option("--speed", voice.wordsPerMinute, "words per minute");
    app.add_option("--pitch", voice.pitch, "0 to 99");
    app.add_option("text", text)->required();
    app.add_option("out", out)->required();
    CLI11_PARSE(app, argc, argv);
    std::string error;
    const auto narration = Narrator::Speak(text, voice, error);
    if (!narration) {
        fmt::print(stderr, "narrate: {}\n", error);
        return 1;
    }
    const auto bytes = Narrator::EncodeOpus(*narration);
    std::ofstream file(out, std::ios::binary);
    if (!bytes ||
        !file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
        fmt::print(stderr, "narrate: cannot write {}\n", out);
        return 1;
    }
    for (const auto& word : narration->words)
        fmt::print("{:.3f} {:.3f} {}\n", word.from, word.to, word.text);
    return 0;
}
