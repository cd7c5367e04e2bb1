/*
 * Gives texts their spoken sound, their word times and a mesh with one piece per word.
 * WriteNarration has Narrator speak a text, adds the sound to the assets and keeps the word times
 * in Sources under the narration's name. ExpandTimings looks them up there, so a narration must be
 * written before the timings that name it are expanded. WordMesh works apart from both: FindWords
 * gets lines and words from the ink by way of Runs, and MeshBuilder turns them into quads that
 * tile the picture.
 */
#include "ReadAlong.h"

#include "foundation/data/HashtableExtensions.h"

#include <algorithm>

namespace BookBuilder::ReadAlong {
namespace {

using DataTree::List;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// A pixel this opaque is ink: pictured texts are drawn on a transparent ground.
constexpr std::uint8_t INK_ALPHA = 96;
// Rows of ink this close belong to one line (the dot of an i, the breve of a short i), in pixels.
constexpr int LINE_JOIN = 6;
// Gaps between runs of ink narrower than this share of the line's height are within a word.
constexpr float WORD_GAP = 0.25f;

// A half-open range of rows or columns: `to - from` is its length, and the gap after it begins at
// `to`.
struct Span {
    int from = 0;
    int to = 0; // past the end
};

// Extends the last run or starts a new one. `i - to` counts the empty entries between, so a gap
// splits once it is `join` long: ink 1 1 0 0 1 gives [0, 5) for a join of 3, but [0, 2) and [4, 5)
// for 2.
std::vector<Span> Runs(const std::vector<int>& ink, int join) {
    std::vector<Span> runs;
    for (int i = 0; i < static_cast<int>(ink.size()); ++i) {
        if (ink[static_cast<std::size_t>(i)] == 0) continue;
        if (!runs.empty() && i - runs.back().to < join) {
            runs.back().to = i + 1;
        } else {
            runs.push_back({i, i + 1});
        }
    }
    return runs;
}

struct Line {
    Span rows;
    std::vector<Span> words;
};

// Counts ink twice: per row to find the lines, then per column within one line's rows to find its
// words, so that ink of other lines cannot fill a gap.
std::vector<Line> FindWords(const Engine::Image& image) {
    const int width = image.Width();
    const int height = image.Height();
    std::vector<int> rows(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y)] += image.Pixel(x, y).a >= INK_ALPHA ? 1 : 0;
    }
    std::vector<Line> lines;
    // Rows count from the bottom: the top line is the last run.
    const std::vector<Span> bands = Runs(rows, LINE_JOIN);
    for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
        std::vector<int> columns(static_cast<std::size_t>(width), 0);
        for (int y = band->from; y < band->to; ++y) {
            for (int x = 0; x < width; ++x)
                columns[static_cast<std::size_t>(x)] += image.Pixel(x, y).a >= INK_ALPHA ? 1 : 0;
        }
        // Scales with the line's ink height: 40 rows give 10, so 9 empty columns stay within a
        // word and 10 part two. Very low lines keep a minimum of 2.
        const int gap = std::max(2, static_cast<int>(WORD_GAP * static_cast<float>(band->to - band->from)));
        lines.push_back({*band, Runs(columns, gap)});
    }
    return lines;
}

// Collects quads over pixel ranges into one indexed mesh centred on the origin. WordMesh fills the
// first four fields by position, so their order matters. Pieces share no vertices, since uv1 must
// hold a single word number right across a piece.
struct MeshBuilder {
    float width = 0;
    float height = 0;
    float pixelsWide = 1;
    float pixelsHigh = 1;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv0;
    std::vector<glm::vec2> uv1;
    std::vector<std::int32_t> indices;

    // A piece over pixels [x0, x1) x [y0, y1), rows from the bottom.
    void Piece(float x0, float y0, float x1, float y1, float word) {
        // Drops empty pieces, so a caller can pass a margin of no width.
        if (x1 <= x0 || y1 <= y0) return;
        const auto base = static_cast<std::int32_t>(vertices.size());
        const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        for (const auto& corner : corners) {
            const float u = corner[0] / pixelsWide;
            const float v = corner[1] / pixelsHigh;
            vertices.emplace_back((u - 0.5f) * width, (v - 0.5f) * height, 0.0f);
            uv0.emplace_back(u, v);
            uv1.emplace_back(word, 0.0f);
        }
        for (const int offset : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + offset);
    }
};

template <typename T>
Value VectorArray(const std::vector<T>& values) {
    return Value(std::make_shared<DataTree::Array<T>>(values.begin(), values.end()));
}

} // namespace

// Both outputs are written last, so a failure leaves assets and sources as they were. Keys the
// entry lacks keep the defaults of Narrator::Voice.
bool WriteNarration(const std::string& name, const Map& spec, Sources& sources,
                    std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::string& error) {
    Narrator::Voice voice;
    voice.name = HashtableExtensions::Get<std::string>(spec, "voice", voice.name);
    voice.wordsPerMinute = HashtableExtensions::Get<std::int32_t>(spec, "speed", voice.wordsPerMinute);
    voice.pitch = HashtableExtensions::Get<std::int32_t>(spec, "pitch", voice.pitch);
    const std::string text = HashtableExtensions::Get<std::string>(spec, "text", std::string());
    const auto narration = Narrator::Speak(text, voice, error);
    if (!narration) {
        error = "narration " + name + ": " + error;
        return false;
    }
    auto bytes = Narrator::EncodeOpus(*narration);
    if (!bytes) {
        error = "narration " + name + ": cannot encode as opus";
        return false;
    }
    assets.emplace_back(name + ".opus", std::move(*bytes));
    sources.narrations[name] = narration->words;
    return true;
}

// Handles three shapes: a map with "narration" is replaced by its word list, another map is read
// as locales and expanded entry by entry, and timings already given as a list stay. When one
// locale fails, those before it remain replaced.
bool ExpandTimings(Map& karaoke, const Sources& sources, std::string& error) {
    Value* timings = karaoke.Find("timings");
    if (!timings) return true;
    const auto expand = [&](Value& entry) {
        const auto* table = entry.If<MapPtr>();
        if (!table || !*table || !(*table)->Contains("narration")) return true;
        const std::string key = HashtableExtensions::Get<std::string>(**table, "narration", std::string());
        const auto found = sources.narrations.find(key);
        if (found == sources.narrations.end()) {
            error = "timings name no narration " + key;
            return false;
        }
        auto list = std::make_shared<List>();
        for (const Narrator::Word& word : found->second) {
            list->push_back(Value(std::make_shared<Map>(
                Map{{"from", Value(static_cast<float>(word.from))}, {"to", Value(static_cast<float>(word.to))}})));
        }
        // Must come last: `table` points into the entry that this overwrites.
        entry = Value(list);
        return true;
    };
    const auto* byLocale = timings->If<MapPtr>();
    if (byLocale && *byLocale && !(*byLocale)->Contains("narration")) {
        for (auto& [locale, entry] : **byLocale) {
            if (!expand(entry)) return false;
        }
        return true;
    }
    return expand(*timings);
}

MapPtr WordMesh(const std::string& picture, const Engine::Image& image, float width, float height, std::size_t& words) {
    const std::vector<Line> lines = FindWords(image);
    // At least 1, as Piece divides by these sizes.
    MeshBuilder mesh{width, height, static_cast<float>(std::max(image.Width(), 1)),
                     static_cast<float>(std::max(image.Height(), 1))};
    const auto top = static_cast<float>(image.Height());
    const auto right = static_cast<float>(image.Width());
    words = 0;
    // Lines meet halfway between their ink; words meet halfway across the gaps between them.
    float above = top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Rows count upwards, so `below` is the smaller edge. Lines at rows [100, 140) and [40,
        // 80) meet at 0.5 x (100 + 80) = 90; the first line reaches up to the picture's top and
        // the last down to 0.
        const float below =
            i + 1 < lines.size() ? 0.5f * static_cast<float>(line.rows.from + lines[i + 1].rows.to) : 0.0f;
        float left = 0.0f;
        for (std::size_t w = 0; w < line.words.size(); ++w) {
            const Span& word = line.words[w];
            const float start = w == 0 ? std::max(0.0f, static_cast<float>(word.from) - 1.0f) : left;
            // Words at [10, 50) and [60, 90) in 200 columns give no word from 0 to 9, word 0 to
            // 55, word 1 to 91 and no word to 200.
            const float end = w + 1 < line.words.size() ? 0.5f * static_cast<float>(word.to + line.words[w + 1].from)
                                                        : std::min(right, static_cast<float>(word.to) + 1.0f);
            if (w == 0) mesh.Piece(0.0f, below, start, above, -1.0f);
            mesh.Piece(start, below, end, above, static_cast<float>(words++));
            if (w + 1 == line.words.size()) mesh.Piece(end, below, right, above, -1.0f);
            left = end;
        }
        if (line.words.empty()) mesh.Piece(0.0f, below, right, above, -1.0f);
        above = below;
    }
    // A picture without ink becomes a single piece of no word, and `words` stays 0.
    if (above > 0.0f || lines.empty()) mesh.Piece(0.0f, 0.0f, right, lines.empty() ? top : above, -1.0f);

    auto out = std::make_shared<Map>();
    auto materials = std::make_shared<List>();
    materials->push_back(Value(std::make_shared<Map>(Map{{"key", Value(picture)}})));
    out->Set("materials", Value(materials));
    out->Set("vertices", VectorArray(mesh.vertices));
    out->Set("uv0", VectorArray(mesh.uv0));
    out->Set("uv1", VectorArray(mesh.uv1));
    out->Set("indices", Value(std::make_shared<List>(List{VectorArray(mesh.indices)})));
    return out;
}

} // namespace BookBuilder::ReadAlong
