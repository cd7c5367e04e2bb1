// Decoding speed of the data-tree formats on a book-like project: scenes of nested nodes with transforms, meshes,
// localized texts and actions. BOR is measured against nlohmann-json reading the same tree from MessagePack.
#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/data/codecs/BinMsg.h"
#include "foundation/data/codecs/JSON.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

using namespace DataTree;

namespace {

// A root node with its descendants makes 1 + 3 + 9 + 27 = 40 nodes, so a scene has 6 * 40 = 240
// and the book 7,680, along with 1,280 actions. Raising TREE_DEPTH by one roughly triples the
// nodes.
constexpr int SCENES = 32;
constexpr int ROOT_NODES = 6;
constexpr int TREE_DEPTH = 3;
constexpr int CHILDREN = 3;
constexpr int VERTICES = 24;
constexpr int ACTIONS_PER_SCENE = 40;

// One project in three forms. Both byte vectors are encoded from the same tree, so the decoders
// are compared on equal content.
struct Book {
    Value tree;
    std::vector<uint8_t> bor;
    std::vector<uint8_t> msgpack;
};

// Builds a node and, by recursion, its descendants. The id is taken by reference and counts on
// through the whole tree, so no two nodes share one.
Value Node(int& id, int depth, bool meshes) {
    auto node = std::make_shared<Map>();
    node->Set("id", id++);
    node->Set("name", fmt::format("node_{}", id));
    node->Set("active", true);
    node->Set("position", glm::vec3(0.5f * id, 1.25f, -2.0f));
    node->Set("rotation", glm::vec3(0, 90, 0));
    node->Set("scale", glm::vec3(1));
    auto components = std::make_shared<Map>();
    // Without meshes a node keeps its text component, which leaves a tree of mostly small maps and
    // strings instead of number arrays.
    if (meshes) {
        auto mesh = std::make_shared<Map>();
        auto vertices = std::make_shared<Array<glm::vec3>>();
        auto uv = std::make_shared<Array<glm::vec2>>();
        auto indices = std::make_shared<Array<int32_t>>();
        for (int v = 0; v < VERTICES; ++v) {
            vertices->emplace_back(v * 0.1f, v * 0.2f, 0);
            // The cast keeps the division from being a whole-number one, which would give 0 for
            // each v. Vertex 6 of 24 gets (0.25, 0.75).
            uv->emplace_back(v / float(VERTICES), 1 - v / float(VERTICES));
            indices->push_back(v);
        }
        mesh->Set("vertices", vertices);
        mesh->Set("uv0", uv);
        mesh->Set("indices", indices);
        mesh->Set("shader", "Unlit/Transparent");
        // The remainders make names repeat after 280 ids, so the decoders meet recurring strings
        // as well as new ones. With id at 85 the name is page_05_layer_1.
        mesh->Set("texture", fmt::format("page_{:02}_layer_{}", id % 40, id % 7));
        components->Set("mesh", mesh);
    }
    auto text = std::make_shared<Map>();
    // The escaped letters take two bytes each in UTF-8, so the texts are not all plain ASCII.
    text->Set("ui_text", std::make_shared<Map>(Map{{"ru", "\u0416\u0438\u043B\u0438-\u0431\u044B\u043B\u0438"},
                                                   {"en", "Once upon a time"},
                                                   {"default", "Once upon a time"}}));
    text->Set("font_size", 36);
    text->Set("color", Color32{20, 30, 40, 255});
    components->Set("text", text);
    node->Set("components", components);
    auto children = MakeList();
    // Ends the recursion: a node at depth 3 gets no children but still stores an empty list.
    if (depth < TREE_DEPTH)
        for (int c = 0; c < CHILDREN; ++c)
            children->push_back(Node(id, depth + 1, meshes));
    node->Set("children", children);
    return Value(node);
}

// Builds the whole book from fixed rules with nothing random, so the encoded sizes can be compared
// between runs. A scene uses 1 + 240 + 40 = 281 ids, and the next scene counts on from there.
Value Project(bool meshes) {
    int id = 1;
    auto scenes = MakeList();
    for (int s = 0; s < SCENES; ++s) {
        auto scene = std::make_shared<Map>();
        scene->Set("id", id++);
        scene->Set("name", fmt::format("page_{}", s));
        scene->Set("type", "Scene2D");
        scene->Set("transition", "ScreenFlip");
        auto nodes = MakeList();
        for (int n = 0; n < ROOT_NODES; ++n)
            nodes->push_back(Node(id, 0, meshes));
        scene->Set("nodes", nodes);
        auto actions = MakeList();
        for (int a = 0; a < ACTIONS_PER_SCENE; ++a) {
            auto relation = std::make_shared<Map>(Map{{"action", id + 1}, {"in", "Start"}, {"out", "Complete"}});
            // Braced initialisers are evaluated from left to right, so the id is already raised
            // when "object" is worked out. With id at 10, the relation above names action 11, this
            // action is 10 and its object is 9.
            actions->push_back(std::make_shared<Map>(Map{{"id", id++},
                                                         {"type", "Tap"},
                                                         {"autostart", a == 0},
                                                         {"object", id - 2},
                                                         {"time", 0.75f},
                                                         {"relations", MakeList({relation})}}));
        }
        scene->Set("actions", actions);
        scenes->push_back(scene);
    }
    auto project = std::make_shared<Map>();
    project->Set("converter_version", 2);
    project->Set("uuid", "6b1c0c3e-2f7a-4d8e-9a51-0c7d2e4f9b10");
    project->Set("type", "2d");
    project->Set("locales", MakeList({"ru", "en"}));
    project->Set("scenes", scenes);
    return Value(project);
}

// The same tree for nlohmann-json: vectors as arrays of numbers, typed arrays as flat arrays.
nlohmann::json ToJson(const Value& value) {
    // The type of the stored value picks the branch at compile time. if constexpr is needed
    // because a branch such as the one reading v.x would not compile for a string.
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, MapPtr>) {
                nlohmann::json object = nlohmann::json::object();
                for (const auto& [key, item] : *v)
                    object[key.Text()] = ToJson(item);
                return object;
            } else if constexpr (std::is_same_v<T, ListPtr>) {
                nlohmann::json array = nlohmann::json::array();
                for (const auto& item : *v)
                    array.push_back(ToJson(item));
                return array;
            } else if constexpr (std::is_same_v<T, glm::vec3>) {
                return {v.x, v.y, v.z};
            } else if constexpr (std::is_same_v<T, Color32>) {
                return {v.r, v.g, v.b, v.a};
            } else if constexpr (std::is_same_v<T, ArrayPtr<glm::vec3>>) {
                // Two vertices give six numbers in one array, not two arrays of three.
                nlohmann::json array = nlohmann::json::array();
                for (const auto& e : *v)
                    array.insert(array.end(), {e.x, e.y, e.z});
                return array;
            } else if constexpr (std::is_same_v<T, ArrayPtr<glm::vec2>>) {
                nlohmann::json array = nlohmann::json::array();
                for (const auto& e : *v)
                    array.insert(array.end(), {e.x, e.y});
                return array;
            } else if constexpr (std::is_same_v<T, ArrayPtr<int32_t>>) {
                return *v;
            } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, int32_t> ||
                                 std::is_same_v<T, bool> || std::is_same_v<T, float>) {
                return v;
            } else {
                // A type without a branch above turns into null. When Project gains a new kind of
                // value, add a branch for it here, or the MessagePack side will carry less data
                // than BOR and the comparison will be uneven.
                return nullptr;
            }
        },
        value.Raw());
}

// Both books are built on the first call, whichever is asked for, and live until the program ends,
// so the references stay valid. Callers fetch the book before their timed loop, which keeps the
// building and encoding out of the figures.
const Book& TheBook(bool meshes) {
    static const auto make = [](bool withMeshes) {
        Book book;
        book.tree = Project(withMeshes);
        book.bor = BOR::Encode(book.tree);
        book.msgpack = nlohmann::json::to_msgpack(ToJson(book.tree));
        return book;
    };
    static const Book withMeshes = make(true);
    static const Book withoutMeshes = make(false);
    return meshes ? withMeshes : withoutMeshes;
}

void Sizes(benchmark::State& state, const Book& book) {
    state.counters["bor_bytes"] = static_cast<double>(book.bor.size());
    state.counters["msgpack_bytes"] = static_cast<double>(book.msgpack.size());
}

void BorDecode(benchmark::State& state) {
    const Book& book = TheBook(state.range(0) != 0);
    // DoNotOptimize stops the compiler from dropping a decode whose result is unused. The decoded
    // tree is a temporary destroyed within the iteration, so the time includes freeing it.
    while (state.KeepRunning())
        benchmark::DoNotOptimize(BOR::Decode(book.bor));
    Sizes(state, book);
    // Gives a rate in bytes of encoded input. BOR and MessagePack differ in size for the same
    // tree, so compare times rather than these rates.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bor.size()));
}

void MsgPackDecode(benchmark::State& state) {
    const Book& book = TheBook(state.range(0) != 0);
    while (state.KeepRunning())
        benchmark::DoNotOptimize(nlohmann::json::from_msgpack(book.msgpack));
    Sizes(state, book);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.msgpack.size()));
}

// Both decoders in turn within each iteration, so that the ratio comes from one run on one machine state.
void BorVsMsgPack(benchmark::State& state) {
    const Book& book = TheBook(state.range(0) != 0);
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration declared without them would start with an indeterminate count.
    Clock::duration bor{}, msgpack{};
    while (state.KeepRunning()) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(BOR::Decode(book.bor));
        // One reading ends the first interval and starts the second. Each interval covers a decode
        // and the destruction of its result.
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(nlohmann::json::from_msgpack(book.msgpack));
        const auto end = Clock::now();
        bor += middle - start;
        msgpack += end - middle;
    }
    // Mean time of one iteration: 500 ms in total over 100 iterations gives 5. It is used after
    // the loop, when the iteration count is final.
    const auto ms = [&](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["bor_ms"] = ms(bor);
    state.counters["msgpack_ms"] = ms(msgpack);
    // Above 1 BOR is the faster: 6 ms for MessagePack against 3 ms for BOR gives 2.
    state.counters["msgpack_over_bor"] = ms(msgpack) / ms(bor);
    Sizes(state, book);
}

void BorEncode(benchmark::State& state) {
    const Book& book = TheBook(state.range(0) != 0);
    while (state.KeepRunning())
        benchmark::DoNotOptimize(BOR::Encode(book.tree));
    Sizes(state, book);
}

void BinMsgDecode(benchmark::State& state) {
    const Book& book = TheBook(state.range(0) != 0);
    // Encoded here, before the loop, because no other benchmark needs this form.
    const auto bytes = BinMsg::Encode(book.tree);
    while (state.KeepRunning())
        benchmark::DoNotOptimize(BinMsg::Decode(bytes));
    state.counters["binmsg_bytes"] = static_cast<double>(bytes.size());
}

void JsonDecode(benchmark::State& state) {
    // The book is fixed because this benchmark is registered without an argument, so there is no
    // range(0) to read. nlohmann-json writes the text; the decoder being timed is the project's
    // own.
    const Book& book = TheBook(false);
    const std::string text = ToJson(book.tree).dump();
    while (state.KeepRunning())
        benchmark::DoNotOptimize(JSON::Decode(text));
    state.counters["json_bytes"] = static_cast<double>(text.size());
}

} // namespace

// Argument 1: the book with its meshes (vertex, uv and index arrays); 0: the same nodes without meshes.
BENCHMARK(BorVsMsgPack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BorDecode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(MsgPackDecode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// The argument selects the book in TheBook, so a benchmark that calls range(0) must be registered
// with one.
BENCHMARK(BorEncode)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BinMsgDecode)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonDecode)->Unit(benchmark::kMillisecond);
