// synth RECIPE OUT.wav: renders a sound recipe to a 16-bit PCM WAV file at 44.1 kHz. Exit 1 with one line on standard
// error, "RECIPE:LINE: reason", for a recipe that does not read or render, or when the file cannot be written (no
// file is left behind then); exit 2 on bad usage.
#include "Recipe.h"
#include "Synthesiser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sndfile.h>
#include <stdexcept>
#include <string>

namespace {

constexpr int EXIT_BAD_RECIPE = 1;
constexpr int EXIT_USAGE = 2;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Through a temporary name, so that a build cut short leaves no half-written sound for the next one to trust.
void WriteWav(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels) {
    const auto partial = std::filesystem::path(path.string() + ".partial");
    SF_INFO info{.samplerate = Synth::SAMPLE_RATE, .channels = channels, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16};
    SNDFILE* file = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error(std::string("cannot write the sound: ") + sf_strerror(nullptr));
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
    const bool written = sf_writef_float(file, interleaved.data(), frames) == frames;
    if (sf_close(file) != 0 || !written) {
        std::filesystem::remove(partial);
        throw std::runtime_error("cannot write the sound");
    }
    std::filesystem::rename(partial, path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: synth RECIPE OUT.wav\n";
        return EXIT_USAGE;
    }
    const std::filesystem::path recipePath = argv[1];
    try {
        const auto recipe = Synth::Recipe::Parse(ReadText(recipePath));
        WriteWav(argv[2], Synth::Synthesiser::Render(recipe), recipe.channels);
    } catch (const Synth::RecipeError& error) {
        std::cerr << recipePath.string() << ":" << error.Line() << ": " << error.what() << "\n";
        return EXIT_BAD_RECIPE;
    } catch (const std::exception& error) {
        std::cerr << recipePath.string() << ": " << error.what() << "\n";
        return EXIT_BAD_RECIPE;
    }
    return 0;
}
