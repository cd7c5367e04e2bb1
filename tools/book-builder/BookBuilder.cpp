/*
 * Turns a JSON description of a book into a folder of encoded pictures, sounds, data, jigsaw
 * pieces and copied files, with optional bundles and the project table. Build converts the JSON
 * into data trees, where the key decides the type of a value, and each section then appends named
 * bytes to one asset list. Pictures and narrations come first, because expanding the scene nodes
 * reads what they leave in the shared sources. The finished list is split into bundles and loose
 * files, and the project is encoded last. A failure returns false or an empty optional, with its
 * reason in the error string.
 */
#include "BookBuilder.h"

#include "JigsawCutter.h"
#include "ReadAlong.h"
#include "Recipe.h"
#include "Synthesiser.h"
#include "engine/render/Image.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <lzf.h>
#include <map>
#include <nlohmann/json.hpp>
#include <opus/opusenc.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <webp/encode.h>
#include <zip.h>

// Handed to posix_spawnp in Run, so that a child program gets the builder's own environment.
extern char** environ;

namespace BookBuilder {
namespace {

using DataTree::List;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Goes before the name of each bundle member: red.png is stored in the archive as
// assets/files/red.png.
constexpr std::string_view BUNDLE_MEMBER_PREFIX = "assets/files/";
constexpr int WEBP_QUALITY = 90;
// The rate of generated tones and the default of Wav and Opus; sounds made from a recipe use
// Synth::SAMPLE_RATE instead.
constexpr int SOUND_RATE = 48000;
constexpr float TONE_AMPLITUDE = 0.5f;
constexpr double TWO_PI = 6.283185307179586;

// Keys whose arrays of numbers are vectors, by their length.
const std::set<std::string, std::less<>> VECTOR_KEYS{
    "position",      "scale",         "rotation",     "pivot",           "augmented_paint_size",
    "size",          "points",        "drift",        "box_size",        "life_time",
    "life_size",     "life_rotation", "life_opacity", "velocity",        "acceleration",
    "target_vector", "vector_value",  "padding",      "expand_padding",  "expand_position",
    "expand_size",   "movement",      "step",         "target_rotation", "opacity",
    "center",        "power"};

// A string under one of these keys must be a colour or the build fails. The key is handed down to
// the items of an array, so a list of strings under "life_color" becomes a list of colours.
const std::set<std::string, std::less<>> COLOR_KEYS{"color",      "background", "life_color",   "highlight_color",
                                                    "colorMulti", "text_color", "stroke_color", "background_color"};
// Maps whose keys are node ids: keys that are decimal integers become integer keys.
const std::set<std::string, std::less<>> ID_KEYED_MAPS{"timeline"};

// Stores the reason and gives false, so that a failing step is a single return statement. The text
// comes by value, so a caller may build it from the old reason, as in "picture red: " + error,
// before that is overwritten.
bool Failed(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

// JSON to data trees -------------------------------------------------------------------------------------------

std::optional<DataTree::Color32> ParseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Opaque unless the text has an alpha pair: "#ff0000" gives 255, 0, 0, 255 and "#ff000080"
    // ends in 128 instead.
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
    // Seven characters make three rounds and nine make four, so the length check above also keeps
    // i inside the array and both digits inside the text.
    for (std::size_t i = 0; 1 + i * 2 < text.size(); ++i) {
        const int high = digit(text[1 + i * 2]);
        const int low = digit(text[2 + i * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return DataTree::Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// "YYYY-MM-DDTHH:MM:SSZ".
std::optional<DataTree::DateTime> ParseDate(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers must be read; a text that stops matching earlier, such as a date without a
    // time, gives a smaller count and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &year, &month, &day, &hour, &minute, &second) != 6)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days that the calendar lacks, such as 30 February, before they are turned into a day
    // count.
    if (!date.ok()) return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    // For 2024-03-01T09:00:00Z the day count is 19783, so the result is 19783 * 86400 + 9 * 3600 =
    // 1709283600.
    const std::int64_t seconds = static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60 + second;
    return DataTree::DateTime::FromUnixSeconds(seconds);
}

// A key written as a whole number in decimal, such as "12" or "-3".
std::optional<std::int32_t> IntegerKey(const std::string& text) {
    std::size_t digits = text.starts_with('-') ? 1 : 0;
    // Refuses an empty text and a lone "-". At most nine digits are taken, so the largest value,
    // 999999999, fits 32 bits; a key of ten digits stays a string key.
    if (digits == text.size() || text.size() - digits > 9) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    return static_cast<std::int32_t>(std::stol(text));
}

// True for an empty array as well, so callers check the length separately.
bool AllNumbers(const Json& array) {
    for (const Json& item : array) {
        if (!item.is_number()) return false;
    }
    return true;
}

float Number(const Json& item) {
    return item.get<float>();
}

// Declared ahead because Convert and ConvertArray call each other for nested values.
std::optional<Value> Convert(const Json& json, std::string_view key, std::string& error);

// Converts an array of N-number arrays into one typed array of vectors. A single entry of another
// length, or with something other than numbers in it, fails the whole conversion, so the result
// always has as many vectors as the JSON has entries.
template <typename T, int N>
std::optional<Value> VectorArray(const Json& json, std::string_view key, std::string& error) {
    auto out = std::make_shared<DataTree::Array<T>>();
    for (const Json& item : json) {
        if (!item.is_array() || item.size() != N || !AllNumbers(item)) {
            error = "\"" + std::string(key) + "\" holds an entry that is not " + std::to_string(N) + " numbers";
            return std::nullopt;
        }
        T vector;
        for (int i = 0; i < N; ++i)
            vector[i] = Number(item[static_cast<std::size_t>(i)]);
        out->push_back(vector);
    }
    return Value(out);
}

// Gives a packed array of integers rather than a list of values. A number with a fraction part,
// even 2.0, is refused, since the JSON parser does not class it as an integer.
std::optional<Value> IntArray(const Json& json, std::string_view key, std::string& error) {
    auto out = std::make_shared<DataTree::Array<std::int32_t>>();
    for (const Json& item : json) {
        if (!item.is_number_integer()) {
            error = "\"" + std::string(key) + "\" holds an entry that is not an integer";
            return std::nullopt;
        }
        out->push_back(item.get<std::int32_t>());
    }
    return Value(out);
}

// Picks the type of an array by its key first and its contents second. Keys with a fixed layout
// become packed arrays, and the rest becomes a general list.
std::optional<Value> ConvertArray(const Json& json, std::string_view key, std::string& error) {
    // Two to four plain numbers under a vector key become one vector. Other lengths fall through
    // to the list below, and so does an array of arrays: since the key goes down with each item,
    // "points": [[0, 0], [1, 2]] becomes a list of two vectors.
    if (VECTOR_KEYS.contains(key) && AllNumbers(json)) {
        if (json.size() == 2) return Value(glm::vec2(Number(json[0]), Number(json[1])));
        if (json.size() == 3) return Value(glm::vec3(Number(json[0]), Number(json[1]), Number(json[2])));
        if (json.size() == 4)
            return Value(glm::vec4(Number(json[0]), Number(json[1]), Number(json[2]), Number(json[3])));
    }
    if (key == "vertices") return VectorArray<glm::vec3, 3>(json, key, error);
    if (key == "uv0" || key == "uv1") return VectorArray<glm::vec2, 2>(json, key, error);
    if (key == "objects" || key == "dispatchers") return IntArray(json, key, error);
    auto list = std::make_shared<List>();
    list->reserve(json.size());
    for (const Json& item : json) {
        // Index lists are integer arrays, one per sub-mesh.
        std::optional<Value> converted =
            key == "indices" && item.is_array() ? IntArray(item, key, error) : Convert(item, key, error);
        if (!converted) return std::nullopt;
        list->push_back(std::move(*converted));
    }
    return Value(list);
}

// Turns one JSON value into a data tree value. The key is the name the value stands under, or that
// of the array around it, and decides how strings, arrays and the names of an object are read. An
// empty result means that error holds the reason, and callers pass it up without adding to it.
std::optional<Value> Convert(const Json& json, std::string_view key, std::string& error) {
    switch (json.type()) {
    case Json::value_t::null:
        return Value();
    case Json::value_t::boolean:
        return Value(json.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        const auto number = json.get<std::int64_t>();
        // Whole numbers stay integers while they fit 32 bits; beyond that they become floats,
        // which hold only about seven digits exactly. Code that reads a number back must therefore
        // expect either type, as the number helper of RenderLayers does.
        if (number >= INT32_MIN && number <= INT32_MAX) return Value(static_cast<std::int32_t>(number));
        return Value(static_cast<float>(number));
    }
    case Json::value_t::number_float:
        return Value(json.get<float>());
    case Json::value_t::string: {
        const auto& text = json.get_ref<const std::string&>();
        // Checked by key, not by look: "#ff0000" under any other key stays a plain string.
        if (COLOR_KEYS.contains(key)) {
            if (const auto color = ParseColor(text)) return Value(*color);
            error = "\"" + std::string(key) + "\" is not a colour: " + text;
            return std::nullopt;
        }
        if (key == "built_at") {
            if (const auto date = ParseDate(text)) return Value(*date);
            error = "\"built_at\" is not a date: " + text;
            return std::nullopt;
        }
        return Value(text);
    }
    case Json::value_t::array:
        return ConvertArray(json, key, error);
    case Json::value_t::object: {
        auto map = std::make_shared<Map>();
        const bool idKeyed = ID_KEYED_MAPS.contains(key);
        // Items are converted under their own names, so the rules for keys apply at any depth of
        // the description.
        for (const auto& [name, item] : json.items()) {
            auto converted = Convert(item, name, error);
            if (!converted) return std::nullopt;
            // A maze's "map" names nodes by their ids, as a timeline does: integer keys.
            if (const auto id = idKeyed || key == "map" ? IntegerKey(name) : std::nullopt) {
                map->Set(*id, std::move(*converted));
            } else {
                map->Set(name, std::move(*converted));
            }
        }
        return Value(map);
    }
    default:
        error = "unsupported JSON value";
        return std::nullopt;
    }
}

// Files ---------------------------------------------------------------------------------------------------------

bool WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    std::error_code made;
    // The result of this call is not looked at: if the folder cannot be made, opening the
    // temporary file fails and is reported below.
    fs::create_directories(path.parent_path(), made);
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return Failed(error, "cannot write " + temporary.string());
    }
    std::error_code code;
    fs::rename(temporary, path, code);
    if (code) return Failed(error, "cannot write " + path.string() + ": " + code.message());
    return true;
}

// An empty optional means that the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with its arguments, without a shell; true when it exits with 0.
bool Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow the strings of `arguments`, which outlive the child's start. The list
    // must end in a null pointer, as exec-style calls expect.
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The "p" form looks the program up in PATH. A result other than 0 means that no child was
    // started, so there is nothing to wait for.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal may interrupt the wait while the child still runs; only then is it repeated.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> LzfCompress(std::span<const std::uint8_t> bytes) {
    // Incompressible input grows by at most one byte in 32.
    std::vector<std::uint8_t> out(bytes.size() + bytes.size() / 16 + 64);
    const unsigned written =
        lzf_compress(bytes.data(), static_cast<unsigned>(bytes.size()), out.data(), static_cast<unsigned>(out.size()));
    // The buffer was made for the worst case; what lzf_compress reports as written is the real
    // length.
    out.resize(written);
    return out;
}

// Pictures ------------------------------------------------------------------------------------------------------

// Top-down RGBA rows, as the encoders take them.
std::vector<std::uint8_t> TopDownRgba(const Engine::Image& image) {
    const Engine::Image rgba = image.ToRgba();
    const auto width = static_cast<std::size_t>(rgba.Width());
    const auto height = static_cast<std::size_t>(rgba.Height());
    std::vector<std::uint8_t> rows(width * height * 4);
    const auto pixels = rgba.Pixels();
    // The engine's rows run from the bottom up, so they are copied in reverse: with a height of 4,
    // output row 0 comes from row 3 and output row 3 from row 0.
    for (std::size_t y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * width * 4), width * 4,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * width * 4));
    return rows;
}

std::optional<std::vector<std::uint8_t>> EncodeWebp(const Engine::Image& image) {
    const std::vector<std::uint8_t> rows = TopDownRgba(image);
    std::uint8_t* output = nullptr;
    const std::size_t size =
        WebPEncodeRGBA(rows.data(), image.Width(), image.Height(), image.Width() * 4, WEBP_QUALITY, &output);
    // A size of 0 is how the encoder reports failure.
    if (size == 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(output, output + size);
    // The encoder allocated the buffer, so it has to be freed by the library's own function, after
    // the bytes are copied out.
    WebPFree(output);
    return bytes;
}

// Renders an SVG file with rsvg-convert's placement options (size, zoom, page and offset) into a picture.
std::optional<Engine::Image> RenderSvg(const fs::path& input, const std::vector<std::string>& options,
                                       const fs::path& scratch, std::string& error) {
    if (!fs::exists(input)) {
        error = "no picture " + input.string();
        return std::nullopt;
    }
    std::vector<std::string> arguments{"rsvg-convert"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    for (const char* tail : {"--format", "png", "--output"})
        arguments.emplace_back(tail);
    arguments.push_back(scratch.string());
    arguments.push_back(input.string());
    if (!Run(arguments)) {
        error = "rsvg-convert could not render " + input.string();
        return std::nullopt;
    }
    const auto bytes = ReadFile(scratch);
    std::error_code ignored;
    fs::remove(scratch, ignored);
    auto image = bytes ? Engine::Image::DecodePng(*bytes, &error) : std::nullopt;
    // The decoder's own message is kept when there is one; this text covers the case where the
    // program succeeded but left no file.
    if (!image && error.empty()) error = "no output from rsvg-convert for " + input.string();
    if (image) image = image->ToRgba();
    return image;
}

// Straight alpha over straight alpha; both pictures are RGBA of one size.
void DrawOver(Engine::Image& below, const Engine::Image& above) {
    const auto under = below.Pixels();
    const auto over = above.Pixels();
    for (std::size_t i = 0; i + 3 < under.size() && i + 3 < over.size(); i += 4) {
        const float a = static_cast<float>(over[i + 3]) / 255.0f;
        // Clear pixels change nothing, and skipping them also keeps `out` above 0 for the division
        // below.
        if (a <= 0.0f) continue;
        const float b = static_cast<float>(under[i + 3]) / 255.0f;
        // The colours are not premultiplied, so each is weighted by its alpha and the sum is
        // divided by the joint alpha. White with alpha 128 over opaque black gives a = 0.502 and
        // out = 1, so the colour comes to 128 and the alpha stays 255.
        const float out = a + (b * (1.0f - a));
        for (std::size_t c = 0; c < 3; ++c) {
            const float mixed =
                ((static_cast<float>(over[i + c]) * a) + (static_cast<float>(under[i + c]) * b * (1.0f - a))) / out;
            under[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
        }
        under[i + 3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
    }
}

// "layers": pictures placed on a canvas ("canvas", in the layers' pixels) back to front, each at its top-left
// corner "x", "y" and "scale" of its own size; "crop" ([x, y, width, height] of the canvas, the whole canvas by
// default) is what the picture shows, scaled to its width and height.
std::optional<Engine::Image> RenderLayers(const Map& spec, const List& layers, int width, int height,
                                          const fs::path& source, const fs::path& scratch, std::string& error) {
    // Both are read as lists, which they remain because neither key is in VECTOR_KEYS; as a vector
    // they would not be found here.
    const auto canvas = HashtableExtensions::Get<ListPtr>(spec, "canvas", nullptr);
    const auto crop = HashtableExtensions::Get<ListPtr>(spec, "crop", nullptr);
    // One number of a list, or the fallback where the list is absent, too short or holds something
    // else. Both types are tried because Convert makes 800 an integer and 0.5 a float.
    const auto number = [](const ListPtr& list, std::size_t at, float fallback) {
        if (!list || at >= list->size()) return fallback;
        const Value& value = (*list)[at];
        if (const auto* whole = value.If<std::int32_t>()) return static_cast<float>(*whole);
        if (const auto* real = value.If<float>()) return *real;
        return fallback;
    };
    const float cropX = number(crop, 0, 0.0f);
    const float cropY = number(crop, 1, 0.0f);
    // The crop falls back to the canvas and the canvas to the size of the picture, so with neither
    // given a layer is drawn at scale 1.
    const float cropWidth = number(crop, 2, number(canvas, 0, static_cast<float>(width)));
    const float cropHeight = number(crop, 3, number(canvas, 1, static_cast<float>(height)));
    // Checked before the divisions below, which need sizes above 0.
    if (cropWidth <= 0.0f || cropHeight <= 0.0f) {
        error = "a crop needs a width and a height";
        return std::nullopt;
    }
    // Output pixels per canvas unit. A canvas of 800 x 600 shown in a picture of 400 x 300 gives
    // 0.5 both ways, so a layer at x = 100 with scale 1 is drawn at half size, 50 pixels from the
    // left.
    const float zoomX = static_cast<float>(width) / cropWidth;
    const float zoomY = static_cast<float>(height) / cropHeight;
    Engine::Image picture(width, height, 4);
    for (const Value& entry : layers) {
        const auto* layer = entry.If<MapPtr>();
        if (!layer || !*layer) {
            error = "a layer is not an object";
            return std::nullopt;
        }
        const float x = HashtableExtensions::GetFloat(**layer, "x", 0.0f);
        const float y = HashtableExtensions::GetFloat(**layer, "y", 0.0f);
        const float scale = HashtableExtensions::GetFloat(**layer, "scale", 1.0f);
        const std::string svg = HashtableExtensions::Get<std::string>(**layer, "svg", std::string());
        // Each layer is rendered onto a page of the full output size, with its zoom and offset
        // already applied, so the pictures can be laid over each other pixel by pixel.
        const auto drawn =
            RenderSvg(source / svg,
                      {"--x-zoom", fmt::format("{}", scale * zoomX), "--y-zoom", fmt::format("{}", scale * zoomY),
                       "--page-width", std::to_string(width), "--page-height", std::to_string(height),
                       // Joined, so that a negative offset is not read as an option.
                       fmt::format("--left={}", (x - cropX) * zoomX), fmt::format("--top={}", (y - cropY) * zoomY)},
                      scratch, error);
        if (!drawn) return std::nullopt;
        // DrawOver pairs the pixels of both pictures by index, which is right only if the sizes
        // agree.
        if (drawn->Width() != width || drawn->Height() != height) {
            error = "layer " + svg + " came out at another size";
            return std::nullopt;
        }
        DrawOver(picture, *drawn);
    }
    return picture;
}

// "karaoke": a map of the words of a text picture for read-along, from an SVG whose words are elements of class
// "word" with the ids "w0", "w1", ... in reading order. Each word's box is filled with red = "region" and green =
// the word's number, everything else is left clear; it is to be stored without loss ("format": "png").
std::optional<Engine::Image> RenderKaraoke(const Map& spec, const std::string& svg, int width, int height,
                                           const fs::path& source, const fs::path& scratch, std::string& error) {
    // The word's number has to fit one byte of the green channel. With this limit the numbers run
    // from 0 to 254.
    constexpr int MAX_WORDS = 255;
    // Pixels with less alpha than this do not widen a word's box, so the faintest edges of the
    // letters are ignored.
    constexpr std::uint8_t INK = 16;
    const auto region = static_cast<int>(HashtableExtensions::GetFloat(spec, "region", 1.0f));
    const auto pad = static_cast<int>(HashtableExtensions::GetFloat(spec, "pad", 2.0f));
    // The region starts at 1 because word 0 has green 0: its red value is what sets it apart from
    // the clear pixels around the words.
    if (region < 1 || region > MAX_WORDS) {
        error = "a karaoke region is 1 to 255";
        return std::nullopt;
    }
    const auto bytes = ReadFile(source / svg);
    if (!bytes) {
        error = "no picture " + (source / svg).string();
        return std::nullopt;
    }
    const std::string text(bytes->begin(), bytes->end());
    // The last closing tag is the place for the extra style: put in just before it, the rule is
    // still part of the picture.
    const std::size_t body = text.rfind("</svg>");
    if (body == std::string::npos) {
        error = svg + " is not an SVG";
        return std::nullopt;
    }
    Engine::Image map(width, height, 4);
    const fs::path single = scratch.parent_path() / (scratch.stem().string() + ".word.svg");
    for (int word = 0;; ++word) {
        // The closing quote is part of the search, so "w1" is not found inside "w10". The first
        // missing number ends the loop, so the ids have to be consecutive from w0.
        if (text.find(fmt::format("id=\"w{}\"", word)) == std::string::npos) break;
        // Reached only if the id exists, so a text of exactly 255 words passes and one with a w255
        // fails.
        if (word >= MAX_WORDS) {
            error = svg + " has more words than a map can number";
            return std::nullopt;
        }
        // The text with only this word inked: the others keep their places.
        const std::string only =
            text.substr(0, body) +
            fmt::format("<style>.word{{visibility:hidden}} #w{}{{visibility:visible}}</style>", word) +
            text.substr(body);
        // The stream is a temporary that ends with this statement, so the file is closed before
        // the converter opens it.
        std::ofstream(single, std::ios::binary) << only;
        const auto drawn =
            RenderSvg(single, {"--width", std::to_string(width), "--height", std::to_string(height)}, scratch, error);
        if (!drawn) return std::nullopt;
        // The box starts inside out, so the first inked pixel sets all four sides; a right side
        // still at -1 means that no ink was found. Rows count from the bottom, hence `bottom`
        // takes the smallest y.
        int left = width;
        int right = -1;
        int bottom = height;
        int top = -1;
        for (int y = 0; y < drawn->Height(); ++y) {
            for (int x = 0; x < drawn->Width(); ++x) {
                if (drawn->Pixel(x, y).a < INK) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        // A word that draws nothing gets no box but keeps its number, so the words after it do not
        // shift.
        if (right < 0) continue;
        // The box grows by the pad on each side and is cut at the picture's edges. Words are
        // painted in reading order, so where two padded boxes overlap the later word wins.
        for (int y = std::max(bottom - pad, 0); y <= std::min(top + pad, height - 1); ++y) {
            for (int x = std::max(left - pad, 0); x <= std::min(right + pad, width - 1); ++x)
                map.SetPixel(x, y, {static_cast<std::uint8_t>(region), static_cast<std::uint8_t>(word), 0, 255});
        }
    }
    std::error_code ignored;
    fs::remove(single, ignored);
    return map;
}

std::optional<Engine::Image> RenderPicture(const Map& spec, const fs::path& source, const fs::path& scratch,
                                           std::string& error) {
    const auto width = static_cast<int>(HashtableExtensions::GetFloat(spec, "width", 0));
    const auto height = static_cast<int>(HashtableExtensions::GetFloat(spec, "height", 0));
    // Checked for every kind of picture before one is drawn, so the renderers below can divide by
    // these sizes and allocate from them.
    if (width <= 0 || height <= 0 || width > Engine::Image::MAX_SIDE || height > Engine::Image::MAX_SIDE) {
        error = "a picture needs a width and a height in pixels";
        return std::nullopt;
    }
    // The first kind given wins, in the order colour, layers, karaoke, svg. A "color" is already a
    // Color32 here, because Convert handles that key.
    if (const DataTree::Value* fill = spec.Find("color"); fill && fill->Is<DataTree::Color32>()) {
        const DataTree::Color32 color = *fill->If<DataTree::Color32>();
        Engine::Image image(width, height, 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.SetPixel(x, y, {color.r, color.g, color.b, color.a});
        }
        return image;
    }
    if (const auto layers = HashtableExtensions::Get<ListPtr>(spec, "layers", nullptr))
        return RenderLayers(spec, *layers, width, height, source, scratch, error);
    if (const auto words = HashtableExtensions::Get<std::string>(spec, "karaoke", std::string()); !words.empty())
        return RenderKaraoke(spec, words, width, height, source, scratch, error);
    const std::string svg = HashtableExtensions::Get<std::string>(spec, "svg", std::string());
    if (svg.empty()) {
        error = "a picture needs \"svg\", \"layers\", \"karaoke\" or \"color\"";
        return std::nullopt;
    }
    return RenderSvg(source / svg, {"--width", std::to_string(width), "--height", std::to_string(height)}, scratch,
                     error);
}

// The picture as the file the book holds: name plus the format's extension.
bool WritePicture(const std::string& name, const Map& spec, const fs::path& source, const fs::path& out,
                  std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, ReadAlong::Sources& sources,
                  std::string& error) {
    // The scratch file lies in the output folder under the picture's name; RenderSvg removes it
    // after reading it.
    const auto image = RenderPicture(spec, source, out / (name + ".render.png"), error);
    if (!image) return Failed(error, "picture " + name + ": " + error);
    // Kept as rendered, before any lossy encoding, because ExpandNode later looks for the words of
    // a text in these pixels.
    sources.pictures[name] = *image;
    const std::string format = HashtableExtensions::Get<std::string>(spec, "format", std::string("webp"));
    std::optional<std::vector<std::uint8_t>> bytes;
    // An unknown format matches none of the three and leaves `bytes` empty, so it ends in the same
    // error as a failed encoding.
    if (format == "webp") bytes = EncodeWebp(*image);
    if (format == "png") bytes = image->EncodePng();
    if (format == "jpg") bytes = image->EncodeJpeg();
    if (!bytes || bytes->empty()) return Failed(error, "picture " + name + ": cannot encode as " + format);
    assets.emplace_back(name + "." + format, std::move(*bytes));
    return true;
}

// Sounds and data ----------------------------------------------------------------------------------------------

std::vector<float> Tone(float hertz, float seconds) {
    // Half a second gives 24000 samples.
    std::vector<float> samples(static_cast<std::size_t>(seconds * SOUND_RATE));
    // The phase is worked out anew from the index in double precision, so no rounding error builds
    // up along a long tone.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            TONE_AMPLITUDE * static_cast<float>(std::sin(TWO_PI * hertz * static_cast<double>(i) / SOUND_RATE));
    return samples;
}

// Writes the lowest byte first, the order a WAV file uses: 48000 in four bytes becomes 0x80, 0xBB,
// 0, 0. Higher bytes that do not fit the given count are dropped.
void Append(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// 16-bit PCM, one channel.
std::vector<std::uint8_t> Wav(const std::vector<float>& samples, std::uint32_t rate = SOUND_RATE) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    // The header takes 44 bytes and each sample two.
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The length counts what follows this field, which is the whole file less its first 8 bytes.
    // For 24000 samples there are 48000 bytes of data and the field holds 48036.
    Append(out, 36 + dataBytes, 4);
    for (char c : std::string_view("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Append(out, 16, 4);
    Append(out, 1, 2); // PCM
    Append(out, 1, 2); // channels
    Append(out, rate, 4);
    // Bytes per second, then bytes per frame and bits per sample: with one channel of 16 bits a
    // frame is two bytes. All three have to change together if the sample format does.
    Append(out, rate * 2, 4);
    Append(out, 2, 2);
    Append(out, 16, 2);
    for (char c : std::string_view("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    Append(out, dataBytes, 4);
    // Samples are expected within -1 to 1, which maps to -32767 to 32767. The step through the
    // signed type keeps the bit pattern of negative values.
    for (const float sample : samples)
        Append(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0f))), 2);
    return out;
}

// Interleaved samples of `channels` channels at `rate` per second.
std::optional<std::vector<std::uint8_t>> Opus(const std::vector<float>& samples, int rate = SOUND_RATE,
                                              int channels = 1) {
    std::vector<std::uint8_t> out;
    // The encoder hands over its pages piece by piece through this callback; `user` is the address
    // of `out`, which must therefore stay in place until the encoder is destroyed. Returning 0
    // means success.
    OpusEncCallbacks callbacks{[](void* user, const unsigned char* data, opus_int32 length) {
                                   auto& bytes = *static_cast<std::vector<std::uint8_t>*>(user);
                                   bytes.insert(bytes.end(), data, data + length);
                                   return 0;
                               },
                               [](void*) { return 0; }};
    OggOpusComments* comments = ope_comments_create();
    int error = 0;
    OggOpusEnc* encoder = ope_encoder_create_callbacks(&callbacks, &out, comments, rate, channels, 0, &error);
    bool written = encoder != nullptr;
    if (encoder) {
        // The encoder counts frames, one sample for each channel: 96000 interleaved stereo samples
        // are 48000 frames.
        const auto frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
        // Draining pushes out what the encoder still buffers; without it the end of the sound
        // would be missing.
        written =
            ope_encoder_write_float(encoder, samples.data(), frames) == OPE_OK && ope_encoder_drain(encoder) == OPE_OK;
        ope_encoder_destroy(encoder);
    }
    ope_comments_destroy(comments);
    if (!written) return std::nullopt;
    return out;
}

// Silence outside the spans of "words" (pairs of seconds from the start), as narration has between its words.
bool KeepWords(const Map& spec, std::vector<float>& samples, std::string& error) {
    const auto words = HashtableExtensions::Get<ListPtr>(spec, "words", nullptr);
    // Without the key the sound stays whole, while an empty list silences all of it.
    if (!words) return true;
    std::vector<bool> voiced(samples.size(), false);
    for (const Value& word : *words) {
        const auto* span = word.If<ListPtr>();
        // The pair arrives as a list because "words" is not a vector key.
        if (!span || !*span || (*span)->size() != 2) return Failed(error, "a word is not a pair of seconds");
        const auto seconds = [](const Value& at) {
            if (const auto* whole = at.If<std::int32_t>()) return static_cast<double>(*whole);
            const auto* fraction = at.If<float>();
            return fraction ? static_cast<double>(*fraction) : 0.0;
        };
        // Seconds become sample indexes, with negative times taken as 0: the span [0.25, 0.5]
        // keeps samples 12000 to 23999. A span past the end is cut there, and one that ends before
        // it starts keeps nothing.
        const auto from = static_cast<std::size_t>(std::max(seconds((**span)[0]), 0.0) * SOUND_RATE);
        const auto to = static_cast<std::size_t>(std::max(seconds((**span)[1]), 0.0) * SOUND_RATE);
        for (std::size_t i = from; i < to && i < samples.size(); ++i)
            voiced[i] = true;
    }
    // Silencing waits until all spans are marked, so they may overlap or come in any order.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!voiced[i]) samples[i] = 0.0f;
    }
    return true;
}

// A sound from a synthesiser recipe of the source folder (see assets/sounds/README.md), as Opus.
bool WriteRecipe(const std::string& name, const std::string& recipe, const fs::path& source,
                 std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::string& error) {
    // The recipe is a file of the book's sources.
    const fs::path relative = fs::path(recipe).lexically_normal();
    // Tested after the path is normalised, so "a/../b" counts as "b" and is accepted, while
    // "a/../../b" becomes "../b" and is refused.
    if (relative.is_absolute() || relative.empty() || *relative.begin() == "..")
        return Failed(error, "sound " + name + ": the recipe lies outside the book's sources");
    const auto text = ReadFile(source / relative);
    if (!text) return Failed(error, "sound " + name + ": no recipe " + recipe);
    std::optional<std::vector<std::uint8_t>> bytes;
    // The parser and the synthesiser report by throwing, the builder by return value; the
    // exceptions are turned into messages here. The recipe's own error comes first because it
    // knows the line of the fault.
    try {
        const Synth::Recipe parsed =
            Synth::Recipe::Parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
        // Rate and channel count go along with the samples, since the encoder's defaults are for
        // the mono tones of this builder.
        bytes = Opus(Synth::Synthesiser::Render(parsed), Synth::SAMPLE_RATE, parsed.channels);
    } catch (const Synth::RecipeError& fault) {
        return Failed(error,
                      "sound " + name + ": " + recipe + ":" + std::to_string(fault.Line()) + ": " + fault.what());
    } catch (const std::exception& failure) {
        return Failed(error, "sound " + name + ": " + recipe + ": " + failure.what());
    }
    if (!bytes) return Failed(error, "sound " + name + ": cannot encode as opus");
    assets.emplace_back(name + ".opus", std::move(*bytes));
    return true;
}

bool WriteSound(const std::string& name, const Map& spec, const fs::path& source,
                std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::string& error) {
    // A recipe takes over completely: "tone", "seconds", "words" and "format" are then not read,
    // and the result is always Opus.
    if (const auto recipe = HashtableExtensions::Get<std::string>(spec, "recipe", std::string()); !recipe.empty())
        return WriteRecipe(name, recipe, source, assets, error);
    std::vector<float> samples =
        Tone(HashtableExtensions::GetFloat(spec, "tone", 440.0f), HashtableExtensions::GetFloat(spec, "seconds", 0.5f));
    // Applied to the raw samples, before encoding, so both formats get the same silences.
    if (!KeepWords(spec, samples, error)) return Failed(error, "sound " + name + ": " + error);
    const std::string format = HashtableExtensions::Get<std::string>(spec, "format", std::string("wav"));
    std::optional<std::vector<std::uint8_t>> bytes;
    if (format == "wav") bytes = Wav(samples);
    if (format == "opus") bytes = Opus(samples);
    if (!bytes) return Failed(error, "sound " + name + ": cannot encode as " + format);
    assets.emplace_back(name + "." + format, std::move(*bytes));
    return true;
}

bool WriteData(const std::string& name, const Map& spec,
               std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::string& error) {
    const Value* value = spec.Find("value");
    const std::string format = HashtableExtensions::Get<std::string>(spec, "format", std::string("bor"));
    if (!value) return Failed(error, "data " + name + " has no value");
    // The value is already a converted tree, so the rules for vector, colour and date keys have
    // shaped it too.
    std::vector<std::uint8_t> bytes = BOR::Encode(*value);
    if (format == "borlzf") {
        bytes = LzfCompress(bytes);
    } else if (format != "bor") {
        return Failed(error, "data " + name + ": no format " + format);
    }
    assets.emplace_back(name + "." + format, std::move(bytes));
    return true;
}

// Shortcuts -----------------------------------------------------------------------------------------------------

// A rectangle of the given size around the node's origin, textured with the picture.
MapPtr PictureMesh(const std::string& picture, float width, float height) {
    auto mesh = std::make_shared<Map>();
    auto materials = std::make_shared<List>();
    materials->push_back(Value(std::make_shared<Map>(Map{{"key", Value(picture)}})));
    mesh->Set("materials", materials);
    const float x = width / 2;
    const float y = height / 2;
    // Corners run bottom left, top left, top right, bottom right, with the texture coordinates
    // below in the same order. A width of 100 puts them at x = -50 and 50. The arrays have the
    // types that ConvertArray gives to meshes written out in the description.
    mesh->Set("vertices", DataTree::MakeArray<glm::vec3>({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}}));
    mesh->Set("uv0", DataTree::MakeArray<glm::vec2>({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    // Two triangles share the diagonal from corner 0 to corner 2; the outer list has one entry
    // because there is one sub-mesh.
    mesh->Set("indices", DataTree::MakeList({Value(DataTree::MakeArray<std::int32_t>({0, 1, 2, 0, 2, 3}))}));
    return mesh;
}

// A node's "picture" (a key, or a locale map of keys) with its "width" and "height" becomes its mesh component, or
// the mesh of its scroll component when it has one; with "words" the mesh is cut into the words of the pictured
// text, whose count must match the karaoke's timings. Karaoke timings that name a narration take its word times.
bool ExpandNode(Map& node, const ReadAlong::Sources& sources, std::string& error) {
    MapPtr components = HashtableExtensions::Get<MapPtr>(node, "components", nullptr);
    const MapPtr karaoke = components ? HashtableExtensions::Get<MapPtr>(*components, "karaoke", nullptr) : nullptr;
    // Done first, because the word count is compared with these timings further down.
    if (karaoke && !ReadAlong::ExpandTimings(*karaoke, sources, error)) return false;
    if (const Value* picture = node.Find("picture")) {
        const float width = HashtableExtensions::GetFloat(node, "width", 1.0f);
        const float height = HashtableExtensions::GetFloat(node, "height", 1.0f);
        const std::string shader = HashtableExtensions::Get<std::string>(node, "shader", std::string());
        const bool words = HashtableExtensions::Get<bool>(node, "words", false);
        const std::string name = HashtableExtensions::Get<std::string>(node, "name", std::string());
        // The mesh of one picture; for a pictured text also the check of its words against the timings.
        const auto meshOf = [&](const std::string& key, const std::string& locale) -> MapPtr {
            // Without "words" the key is not looked up, so a picture the description does not
            // render is accepted here.
            if (!words) return PictureMesh(key, width, height);
            const auto image = sources.pictures.find(key);
            if (image == sources.pictures.end()) {
                error = "node " + name + ": no picture " + key + " to find words in";
                return nullptr;
            }
            std::size_t found = 0;
            MapPtr mesh = ReadAlong::WordMesh(key, image->second, width, height, found);
            const Value* timings = karaoke ? karaoke->Find("timings") : nullptr;
            const auto* byLocale = timings ? timings->If<MapPtr>() : nullptr;
            // Timings are either one list for all locales or a map of lists by locale. With a map,
            // a picture is compared only with the list of its own locale.
            const Value* level = byLocale && *byLocale ? (*byLocale)->Find(locale) : timings;
            const auto* list = level ? level->If<ListPtr>() : nullptr;
            // A pictured text of five words with four timings stops the build here. Where there is
            // no list to compare with, the mesh is accepted as it is.
            if (list && *list && (*list)->size() != found) {
                error = "node " + name + ": picture " + key + " shows " + std::to_string(found) +
                        " words, its timings " + std::to_string((*list)->size());
                return nullptr;
            }
            return mesh;
        };
        MapPtr mesh;
        if (const auto* key = picture->If<std::string>()) {
            mesh = meshOf(*key, "default");
            if (!mesh) return false;
            if (!shader.empty()) mesh->Set("shader", shader);
        } else if (const auto* locales = picture->If<MapPtr>(); locales && *locales) {
            // The result is a map from locale to mesh, each with its own shader. Entries that are
            // not picture keys are skipped.
            mesh = std::make_shared<Map>();
            for (const auto& [locale, entry] : **locales) {
                const auto* localKey = entry.If<std::string>();
                if (!localKey) continue;
                MapPtr level = meshOf(*localKey, locale.Text());
                if (!level) return false;
                if (!shader.empty()) level->Set("shader", shader);
                mesh->Set(locale, level);
            }
        }
        if (mesh) {
            // Set on the outer table, so a picture with several locales carries its opacity once,
            // beside them.
            if (const Value* opacity = node.Find("opacity")) mesh->Set("opacity", *opacity);
            // A node without components gets an empty table, since the code below reads and
            // extends it.
            if (!components) {
                components = std::make_shared<Map>();
                node.Set("components", components);
            }
            // A scroll window or track is a mesh of its own kind: the picture is its mesh, beside its keys.
            if (const MapPtr scroll = HashtableExtensions::Get<MapPtr>(*components, "scroll", nullptr)) {
                // Keys of the same name in the scroll component are overwritten by those of the
                // mesh.
                for (const auto& [key, value] : *mesh)
                    scroll->Set(key, value);
            } else {
                // The mesh comes first, so that it is made and reset before the components that build on it (a
                // scroll thumb makes its mesh touchable at every reset).
                auto ordered = std::make_shared<Map>();
                ordered->Set("mesh", mesh);
                for (const auto& [key, value] : *components) {
                    // A mesh the node already had is dropped in favour of the one made from its
                    // picture.
                    if (!(key.IsString() && key.Text() == "mesh")) ordered->Set(key, value);
                }
                node.Set("components", ordered);
            }
        }
        // The shorthand has been used up, so it is kept out of the finished book. A node without
        // "picture" is left with these keys untouched.
        for (const char* key : {"picture", "width", "height", "shader", "opacity", "words"})
            node.Remove(key);
    }
    if (const auto nodes = HashtableExtensions::Get<ListPtr>(node, "nodes", nullptr)) {
        for (const Value& child : *nodes) {
            if (const auto* table = child.If<MapPtr>(); table && *table && !ExpandNode(**table, sources, error))
                return false;
        }
    }
    return true;
}

bool WriteBundle(const fs::path& path, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& members,
                 std::string& error) {
    int code = 0;
    // Truncating starts an existing archive afresh, so members of an earlier build do not linger.
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return Failed(error, "cannot make " + path.string());
    for (const auto& [name, bytes] : members) {
        // The archive reads the bytes when it is closed, which happens while `members` still holds them.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const std::string member = std::string(BUNDLE_MEMBER_PREFIX) + name;
        // A source belongs to the archive only after it was added, so on failure it is freed by
        // hand. Discarding then drops the archive without writing it.
        if (!source || zip_file_add(archive, member.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            return Failed(error, "cannot add " + name + " to " + path.string());
        }
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return Failed(error, "cannot write " + path.string());
    }
    return true;
}

// The puzzles of "jigsaws", and the atlas count of every popup scene that plays one and does not give it.
bool CutJigsaws(const Map& root, Map& project, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets,
                std::string& error) {
    const auto jigsaws = HashtableExtensions::Get<MapPtr>(root, "jigsaws", nullptr);
    if (!jigsaws) return true;
    // The scenes are shared tables, so setting a field below changes the project itself.
    const auto scenes = HashtableExtensions::Get<ListPtr>(project, "scenes", nullptr);
    for (const auto& [name, spec] : *jigsaws) {
        const auto* table = spec.If<MapPtr>();
        if (!table || !*table) return Failed(error, "jigsaw " + name.Text() + " is not an object");
        JigsawCut cut;
        if (!CutJigsaw(name.Text(), **table, cut, error)) return false;
        for (auto& file : cut.files)
            assets.push_back(std::move(file));
        if (!scenes) continue;
        for (const Value& scene : *scenes) {
            const auto* fields = scene.If<MapPtr>();
            if (!fields || !*fields) continue;
            // A scene plays this puzzle if its "jigsaw_type" is the puzzle's name; several scenes
            // may name the same one.
            if (HashtableExtensions::Get<std::string>(**fields, "jigsaw_type", std::string()) != name.Text()) continue;
            if (!(*fields)->Contains("jigsaw_atlas_count")) (*fields)->Set("jigsaw_atlas_count", cut.atlasCount);
        }
    }
    return true;
}

} // namespace

std::optional<Value> ReadJson(std::string_view text, std::string& error) {
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // is tested next.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "the description is not JSON";
        return std::nullopt;
    }
    // The outermost value has no name, and an empty key is in none of the key tables.
    return Convert(json, {}, error);
}

bool Build(const fs::path& source, const fs::path& out, std::string& error) {
    const auto bytes = ReadFile(source / "book.json");
    if (!bytes) return Failed(error, "no " + (source / "book.json").string());
    return Build(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), source, out, error);
}

bool Build(std::string_view description, const fs::path& source, const fs::path& out, std::string& error) {
    const auto read = ReadJson(description, error);
    // Points into `read`, which therefore has to live as long as the build uses the tree.
    const MapPtr* root = read ? read->If<MapPtr>() : nullptr;
    if (!root || !*root) return Failed(error, error.empty() ? "the description is not a JSON object" : error);
    const MapPtr project = HashtableExtensions::Get<MapPtr>(**root, "project", nullptr);
    if (!project) return Failed(error, "the description has no \"project\"");
    std::error_code code;
    // A folder that already exists is no error, so a book can be built again in the same place.
    fs::create_directories(out, code);
    if (code) return Failed(error, "cannot make " + out.string() + ": " + code.message());

    // File names with their bytes, gathered by all sections and held in memory until the bundles
    // and loose files are written at the end.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets;
    ReadAlong::Sources sources;
    if (const auto pictures = HashtableExtensions::Get<MapPtr>(**root, "pictures", nullptr)) {
        for (const auto& [name, spec] : *pictures) {
            const auto* table = spec.If<MapPtr>();
            if (!table || !*table) return Failed(error, "picture " + name.Text() + " is not an object");
            if (!WritePicture(name.Text(), **table, source, out, assets, sources, error)) return false;
        }
    }
    // Must run before the scenes are expanded, because karaoke timings may name a narration and
    // take its word times.
    if (const auto narrations = HashtableExtensions::Get<MapPtr>(**root, "narrations", nullptr)) {
        for (const auto& [name, spec] : *narrations) {
            const auto* table = spec.If<MapPtr>();
            if (!table || !*table) return Failed(error, "narration " + name.Text() + " is not an object");
            if (!ReadAlong::WriteNarration(name.Text(), **table, sources, assets, error)) return false;
        }
    }
    if (const auto scenes = HashtableExtensions::Get<ListPtr>(*project, "scenes", nullptr)) {
        for (const Value& scene : *scenes) {
            if (const auto* table = scene.If<MapPtr>(); table && *table && !ExpandNode(**table, sources, error))
                return false;
        }
    }
    // Runs one writer over the entries of a section; a section that is absent counts as done. The
    // writer needs the signature of WriteData, which is why WriteSound is wrapped below to bring
    // its source folder along.
    const auto each = [&](const char* section, auto write) {
        const auto table = HashtableExtensions::Get<MapPtr>(**root, section, nullptr);
        if (!table) return true;
        for (const auto& [name, spec] : *table) {
            const auto* entry = spec.If<MapPtr>();
            if (!entry || !*entry) return Failed(error, std::string(section) + " " + name.Text() + " is not an object");
            if (!write(name.Text(), **entry, assets, error)) return false;
        }
        return true;
    };
    const auto writeSound = [&source](const std::string& name, const Map& spec, auto& written, std::string& why) {
        return WriteSound(name, spec, source, written, why);
    };
    if (!each("sounds", writeSound) || !each("data", WriteData)) return false;
    // Comes before the bundles are formed, so that a bundle may also name the files of a puzzle.
    if (!CutJigsaws(**root, *project, assets, error)) return false;
    if (const auto files = HashtableExtensions::Get<MapPtr>(**root, "files", nullptr)) {
        for (const auto& [name, file] : *files) {
            const auto* relative = file.If<std::string>();
            // There is content only if the entry was a string, so the path is present when its
            // extension is read below. The asset takes the entry's name and the file's extension:
            // "a" with "fonts/b.ttf" becomes a.ttf.
            const auto content = relative ? ReadFile(source / *relative) : std::nullopt;
            if (!content) return Failed(error, "no file for " + name.Text());
            assets.emplace_back(name.Text() + fs::path(*relative).extension().string(), *content);
        }
    }

    // Members of bundles go into their archives; every other asset is a file of the folder.
    std::set<std::string> bundled;
    auto groups = std::make_shared<Map>();
    if (const auto bundles = HashtableExtensions::Get<MapPtr>(**root, "bundles", nullptr)) {
        for (const auto& [key, list] : *bundles) {
            const auto* names = list.If<ListPtr>();
            if (!names || !*names) return Failed(error, "bundle " + key.Text() + " is not a list");
            std::vector<std::pair<std::string, std::vector<std::uint8_t>>> members;
            auto memberNames = std::make_shared<List>();
            for (const Value& entry : **names) {
                const auto* name = entry.If<std::string>();
                // Bundles name assets by their full file name, as in "red.png"; "red" alone is not
                // found.
                const auto found =
                    name ? std::ranges::find(assets, *name, &std::pair<std::string, std::vector<std::uint8_t>>::first)
                         : assets.end();
                if (found == assets.end()) return Failed(error, "bundle " + key.Text() + " names no asset");
                // A copy, not a move: the asset stays in the list, so another bundle can hold it
                // as well.
                members.push_back(*found);
                memberNames->push_back(*name);
                bundled.insert(*name);
            }
            if (!WriteBundle(out / (key.Text() + ".bundle"), members, error)) return false;
            groups->Set(key.Text(), memberNames);
        }
    }
    auto fileNames = std::make_shared<List>();
    for (const auto& [name, bytes] : assets) {
        if (bundled.contains(name)) continue;
        if (!WriteFile(out / name, bytes, error)) return false;
        fileNames->push_back(name);
    }
    // A list the description gives itself is kept, and the same goes for the groups.
    if (!project->Contains("files")) project->Set("files", fileNames);
    if (!groups->Empty() && !project->Contains("groups")) project->Set("groups", groups);

    // Encoded only now, because the file names, groups and atlas counts were added to the project
    // after it was read.
    const std::vector<std::uint8_t> encoded = BOR::Encode(Value(project));
    // The same bytes go out plain and compressed unless the description turns one off. They are
    // written last, so a build that fails on an asset does not touch them.
    const bool plain = HashtableExtensions::Get<bool>(**root, "out.data", true);
    const bool compressed = HashtableExtensions::Get<bool>(**root, "out.datalzf", true);
    if (plain && !WriteFile(out / "out.data", encoded, error)) return false;
    if (compressed && !WriteFile(out / "out.datalzf", LzfCompress(encoded), error)) return false;
    return true;
}

} // namespace BookBuilder
