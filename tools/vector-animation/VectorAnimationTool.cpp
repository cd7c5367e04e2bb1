// vector-animation RECIPE FOLDER: turns an animation recipe into the two data files that the store's loading
// animation plays, FOLDER/atlas.bor (one textured quad per shape) and FOLDER/data.bor (frame by frame, each
// instance's translation, matrix and depth; every entry holds all of its keys, which the player's delta-coded reader
// takes as they stand). Exit 1 with one line on standard error when the recipe does not read or a file cannot be
// written; exit 2 on bad usage.
//
// The recipe is a JSON object:
//   "frameRate": frames a second
//   "atlas": [width, height] of the atlas picture, in pixels
//   "frames": frames of the whole animation
//   "shapes": [{"id", "rect": [x, y, w, h] in the atlas (pixels, from its top left), "size": [w, h] on screen,
//               "pivot": [x, y] the turning point, from the shape's centre, y up}]
//   "instances": [{"shape", "depth", "from", "to" (the frames it shows in, both included),
//                  "keys": [[frame, x, y, degrees, scaleX, scaleY], ...]}]
// Between keys every value moves linearly; before the first and after the last it holds.
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/data/codecs/JSON.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using DataTree::List;
using DataTree::Map;
using DataTree::Value;

constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
constexpr std::size_t KEY_FIELDS = 6;

struct Failure {
    std::string reason;
};

float Number(const Value& value) {
    if (const auto* single = value.If<float>()) return *single;
    if (const auto* whole = value.If<std::int32_t>()) return static_cast<float>(*whole);
    if (const auto* wide = value.If<double>()) return static_cast<float>(*wide);
    throw Failure{"a number was expected"};
}

const Value& Field(const Map& map, const char* key) {
    const Value* value = map.Find(key);
    if (!value) throw Failure{std::string("missing \"") + key + "\""};
    return *value;
}

const List& ListOf(const Value& value) {
    const auto* list = value.If<DataTree::ListPtr>();
    if (!list || !*list) throw Failure{"a list was expected"};
    return **list;
}

const Map& MapOf(const Value& value) {
    const auto* map = value.If<DataTree::MapPtr>();
    if (!map || !*map) throw Failure{"an object was expected"};
    return **map;
}

template <std::size_t N>
std::array<float, N> Numbers(const Value& value) {
    const List& list = ListOf(value);
    if (list.size() != N) throw Failure{"a list of " + std::to_string(N) + " numbers was expected"};
    std::array<float, N> numbers{};
    for (std::size_t i = 0; i < N; ++i)
        numbers[i] = Number(list[i]);
    return numbers;
}

int Whole(const Value& value) {
    return static_cast<int>(std::lround(Number(value)));
}

// One placed shape in one frame, in screen units with y up.
struct Pose {
    float x = 0, y = 0, degrees = 0, scaleX = 1, scaleY = 1;
};

Pose PoseAt(const std::vector<std::pair<int, Pose>>& keys, int frame) {
    if (frame <= keys.front().first) return keys.front().second;
    if (frame >= keys.back().first) return keys.back().second;
    const auto next = std::ranges::find_if(keys, [frame](const auto& key) { return key.first >= frame; });
    const auto& [endFrame, end] = *next;
    const auto& [startFrame, start] = *std::prev(next);
    const float t = static_cast<float>(frame - startFrame) / static_cast<float>(endFrame - startFrame);
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(start.x, end.x), mix(start.y, end.y), mix(start.degrees, end.degrees), mix(start.scaleX, end.scaleX),
            mix(start.scaleY, end.scaleY)};
}

// The frame entry of a pose: the matrix terms of a turn after a scale, as the player's point transform reads them.
DataTree::MapPtr Entry(const Pose& pose, int depth) {
    const double radians = pose.degrees * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    auto entry = std::make_shared<Map>();
    entry->Set("translateX", pose.x);
    entry->Set("translateY", pose.y);
    entry->Set("scaleX", pose.scaleX * cosine);
    entry->Set("scaleY", pose.scaleY * cosine);
    entry->Set("rotate0", -pose.scaleX * sine);
    entry->Set("rotate1", pose.scaleY * sine);
    entry->Set("depth", depth);
    return entry;
}

// A quad in the atlas's half units with y down (the player doubles the points and turns y over), and its texture
// coordinates with v up.
DataTree::MapPtr AtlasShape(const Map& shape, std::array<float, 2> atlas) {
    const auto rect = Numbers<4>(Field(shape, "rect"));
    const auto size = Numbers<2>(Field(shape, "size"));
    const float halfWidth = size[0] / 4;
    const float halfHeight = size[1] / 4;
    const float left = rect[0] / atlas[0];
    const float right = (rect[0] + rect[2]) / atlas[0];
    const float top = 1 - rect[1] / atlas[1];
    const float bottom = 1 - (rect[1] + rect[3]) / atlas[1];
    auto entry = std::make_shared<Map>();
    entry->Set("name", Whole(Field(shape, "id")));
    entry->Set("vertices",
               DataTree::MakeList({glm::vec3(-halfWidth, -halfHeight, 0), glm::vec3(halfWidth, -halfHeight, 0),
                                   glm::vec3(halfWidth, halfHeight, 0), glm::vec3(-halfWidth, halfHeight, 0)}));
    entry->Set("uv", DataTree::MakeList({glm::vec2(left, top), glm::vec2(right, top), glm::vec2(right, bottom),
                                         glm::vec2(left, bottom)}));
    entry->Set("indices", DataTree::MakeList({0, 1, 2, 2, 3, 0}));
    return entry;
}

struct Built {
    Value atlas;
    Value data;
};

Built Build(const Map& recipe) {
    const auto atlasSize = Numbers<2>(Field(recipe, "atlas"));
    const int frames = Whole(Field(recipe, "frames"));
    if (frames <= 0) throw Failure{"\"frames\" must be above 0"};
    auto atlas = std::make_shared<List>();
    struct Character {
        DataTree::MapPtr entry;
        DataTree::ListPtr timelines;
    };
    std::map<int, Character> characters;
    for (const Value& item : ListOf(Field(recipe, "shapes"))) {
        const Map& shape = MapOf(item);
        atlas->emplace_back(AtlasShape(shape, atlasSize));
        const int id = Whole(Field(shape, "id"));
        const auto size = Numbers<2>(Field(shape, "size"));
        const auto pivot = Numbers<2>(Field(shape, "pivot"));
        auto character = std::make_shared<Map>();
        character->Set("id", id);
        character->Set("width", size[0]);
        character->Set("height", size[1]);
        // Points are shifted by the pivot before the turn: the turning point, in the player's terms.
        character->Set("pivotX", -pivot[0]);
        character->Set("pivotY", pivot[1]);
        auto timelines = std::make_shared<List>();
        character->Set("timelines", timelines);
        characters[id] = {character, timelines};
    }
    int maxDepth = 0;
    for (const Value& item : ListOf(Field(recipe, "instances"))) {
        const Map& instance = MapOf(item);
        const auto character = characters.find(Whole(Field(instance, "shape")));
        if (character == characters.end()) throw Failure{"an instance names no shape of the recipe"};
        const int depth = Whole(Field(instance, "depth"));
        maxDepth = std::max(maxDepth, depth);
        const int from = std::max(Whole(Field(instance, "from")), 0);
        const int to = std::min(Whole(Field(instance, "to")), frames - 1);
        std::vector<std::pair<int, Pose>> keys;
        for (const Value& key : ListOf(Field(instance, "keys"))) {
            const auto numbers = Numbers<KEY_FIELDS>(key);
            keys.emplace_back(static_cast<int>(numbers[0]),
                              Pose{numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]});
        }
        if (keys.empty()) throw Failure{"an instance has no keys"};
        std::ranges::sort(keys, {}, &std::pair<int, Pose>::first);
        auto timeline = std::make_shared<List>(static_cast<std::size_t>(frames));
        for (int frame = from; frame <= to; ++frame)
            (*timeline)[static_cast<std::size_t>(frame)] = Entry(PoseAt(keys, frame), depth);
        character->second.timelines->emplace_back(timeline);
    }
    auto data = std::make_shared<Map>();
    data->Set("frames", frames);
    data->Set("frameRate", Number(Field(recipe, "frameRate")));
    data->Set("maxDepth", maxDepth);
    auto list = std::make_shared<List>();
    for (const auto& [id, character] : characters)
        list->emplace_back(character.entry);
    data->Set("characters", list);
    return {Value(atlas), Value(data)};
}

void Write(const fs::path& file, const Value& value) {
    const std::vector<std::uint8_t> bytes = BOR::Encode(value);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw Failure{"cannot write " + file.string()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vector-animation RECIPE FOLDER\n";
        return EXIT_USAGE;
    }
    try {
        std::ifstream stream(argv[1], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        const DataTree::MapPtr recipe = JSON::JsonDecode(text);
        if (!stream.good() && !stream.eof()) throw Failure{"cannot read the recipe"};
        if (!recipe) throw Failure{"the recipe is not a JSON object"};
        const Built built = Build(*recipe);
        fs::create_directories(argv[2]);
        Write(fs::path(argv[2]) / "atlas.bor", built.atlas);
        Write(fs::path(argv[2]) / "data.bor", built.data);
    } catch (const Failure& failure) {
        std::cerr << "vector-animation: " << argv[1] << ": " << failure.reason << "\n";
        return EXIT_BAD_INPUT;
    }
    return 0;
}
