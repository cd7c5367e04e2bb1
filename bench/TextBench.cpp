#include "engine/text/Font.h"
#include "engine/text/TextGenerator.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

const std::string PARAGRAPH =
    "Жили-были дед да баба, и была у них курочка Ряба. Снесла курочка яичко, да не простое, а золотое. "
    "Once upon a time there lived an old man and an old woman, and they had a little hen. "
    "Дед бил, бил — не разбил. Баба била, била — не разбила. <color=#c0c000>Мышка бежала</color>, хвостиком махнула.";

Engine::TextGenerationSettings Settings(const std::shared_ptr<Engine::Font>& font) {
    Engine::TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 24;
    settings.extents = {600, 400};
    settings.lineSpacing = 1.2F;
    settings.anchor = Engine::TextAnchor::UpperCenter;
    return settings;
}

// The font, or none after marking the run skipped.
std::shared_ptr<Engine::Font> LoadFont(benchmark::State& state) {
    auto font = Engine::Font::Load(FONT_FILE);
    if (!font) state.SkipWithError("font missing");
    return font;
}

// Lays the paragraph out from the start in every iteration.
void LayOutEachTime(benchmark::State& state, const Engine::TextGenerationSettings& settings) {
    Engine::TextGenerator generator;
    while (state.KeepRunning()) {
        generator.Invalidate();
        generator.Generate(PARAGRAPH, settings);
        benchmark::DoNotOptimize(generator.Vertices().data());
    }
}

// Layout, shaping and quads of a paragraph whose glyphs are already in the atlas.
void BM_TextParagraphCold(benchmark::State& state) {
    const auto font = LoadFont(state);
    if (font) LayOutEachTime(state, Settings(font));
}
BENCHMARK(BM_TextParagraphCold);

// The same paragraph with best fit, which lays it out once per size tried.
void BM_TextParagraphBestFit(benchmark::State& state) {
    const auto font = LoadFont(state);
    if (!font) return;
    auto settings = Settings(font);
    settings.bestFit = true;
    settings.bestFitMinSize = 8;
    settings.bestFitMaxSize = 60;
    LayOutEachTime(state, settings);
}
BENCHMARK(BM_TextParagraphBestFit);

// Unchanged text and settings: the generator's cache answers.
void BM_TextParagraphCached(benchmark::State& state) {
    const auto font = LoadFont(state);
    if (!font) return;
    const auto settings = Settings(font);
    Engine::TextGenerator generator;
    generator.Generate(PARAGRAPH, settings);
    while (state.KeepRunning()) {
        generator.Generate(PARAGRAPH, settings);
        benchmark::DoNotOptimize(generator.Vertices().data());
    }
}
BENCHMARK(BM_TextParagraphCached);

// A fresh font: every glyph is rasterised into a new atlas as well.
void BM_TextParagraphNewFont(benchmark::State& state) {
    while (state.KeepRunning()) {
        const auto font = Engine::Font::Load(FONT_FILE);
        Engine::TextGenerator generator;
        generator.Generate(PARAGRAPH, Settings(font));
        benchmark::DoNotOptimize(generator.Vertices().data());
    }
}
BENCHMARK(BM_TextParagraphNewFont);

} // namespace
