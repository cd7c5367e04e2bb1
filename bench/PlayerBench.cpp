#include "AllocationCounter.h"
#include "BookBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "support/HeadlessEngine.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <webp/decode.h>

// The book player's costs next to their bare parts: loading a page of ten large WebP pictures through the asset
// loader (read on the pool, decoded, uploaded) against reading, decoding with libwebp and uploading the same files
// in a loop; and building the object model of a book of 1,000 and of 10,000 nodes.
namespace {

namespace fs = std::filesystem;

constexpr int PICTURES = 10;
constexpr int PICTURE_WIDTH = 2048;
constexpr int PICTURE_HEIGHT = 1152;
const fs::path SOURCE = fs::path(__FILE__).parent_path().parent_path();

struct PlayerWorld {
    std::unique_ptr<Engine::Runtime> runtime;
    BookPlayer::Player* player = nullptr;

    PlayerWorld() {
        runtime = Testing::StartHeadless(glm::ivec2{64, 64});
        if (!runtime) return;
        player = &BookPlayer::PlayerScene::Build(runtime->Scenes().Active());
    }

    template <typename Condition>
    void RunUntil(Condition condition) {
        while (!condition())
            runtime->Step();
    }
};

// Ten pictures of the sample story at a large size, each its own file, on one page that the book does not open with.
std::string PicturesBook() {
    const char* drawings[] = {"sky", "hot-sky", "rain-sky", "big-clouds", "cloud"};
    std::string pictures;
    std::string nodes;
    for (int i = 0; i < PICTURES; ++i) {
        pictures += fmt::format(R"({}"p{}": {{"svg": "samples/books/little-cloud/pictures/{}.svg", "width": {},
            "height": {}}})",
                                i ? "," : "", i, drawings[i % 5], PICTURE_WIDTH, PICTURE_HEIGHT);
        nodes += fmt::format(R"(,{{"id": {}, "picture": "p{}", "width": 10, "height": 6}})", 100 + i, i);
    }
    return fmt::format(R"({{"pictures": {{{}}}, "project": {{"uuid": "bench", "scenes": [
        {{"id": 1, "type": "scene2d", "actions": []}},
        {{"id": 2, "type": "scene2d", "actions": [], "nodes": [{{"id": 99}}{}]}}]}}}})",
                       pictures, nodes);
}

const fs::path& PicturesFolder() {
    static const Testing::TempFolder folder;
    static const fs::path book = [] {
        std::string error;
        if (!BookBuilder::Build(PicturesBook(), SOURCE, folder.Path() / "book", error))
            throw std::runtime_error("bench book: " + error);
        return folder.Path() / "book";
    }();
    return book;
}

void BM_PageOfTenWebpPictures(benchmark::State& state) {
    const fs::path& book = PicturesFolder();
    PlayerWorld world;
    if (!world.player) {
        state.SkipWithError("no engine");
        return;
    }
    bool loaded = false;
    world.player->Load("bench", book.string(), [&loaded] { loaded = true; }, nullptr);
    world.RunUntil([&loaded] { return loaded; });
    BookPlayer::AssetsManager& assets = *world.player->assetsManager;
    const BookPlayer::Scene* page = world.player->project->scenes[1].Get();
    std::uint64_t frames = 0;
    while (state.KeepRunning()) {
        bool done = false;
        const std::uint64_t first = world.runtime->Clock().frameCount;
        assets.Load(page, [&done] { done = true; });
        world.RunUntil([&done] { return done; });
        frames += world.runtime->Clock().frameCount - first;
        // As the first frame that draws them would.
        for (int i = 0; i < PICTURES; ++i)
            benchmark::DoNotOptimize(assets.FindResource(fmt::format("p{}", i))->texture->GlTexture());
        state.PauseTiming();
        assets.Unload(page, nullptr);
        world.runtime->Step();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PageOfTenWebpPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWebpDecodeAndUpload(benchmark::State& state) {
    const fs::path& book = PicturesFolder();
    PlayerWorld world;
    if (!world.player) {
        state.SkipWithError("no engine");
        return;
    }
    while (state.KeepRunning()) {
        for (int i = 0; i < PICTURES; ++i) {
            std::ifstream in(book / fmt::format("p{}.webp", i), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            int width = 0;
            int height = 0;
            std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
            auto texture = Engine::Texture::Create(width, height);
            texture->SetPixels(std::span<const std::uint8_t>(rgba, static_cast<std::size_t>(width) * height * 4));
            WebPFree(rgba);
            benchmark::DoNotOptimize(texture->GlTexture());
        }
    }
}
BENCHMARK(BM_BareWebpDecodeAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// A book of one page whose nodes hang in rows of 50 under parent nodes, each showing a picture.
DataTree::MapPtr NodesBook(int count) {
    std::string rows;
    const int perRow = 50;
    for (int row = 0; row * perRow < count; ++row) {
        std::string children;
        for (int i = 1; i < perRow && row * perRow + i < count; ++i)
            children += fmt::format(R"({}{{"id": {}, "position": [{}, 0, 0], "components": {{"mesh": {{
                "materials": [{{"key": "p{}"}}], "vertices": [[0,0,0],[0,1,0],[1,1,0],[1,0,0]],
                "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}}}}}})",
                                    i > 1 ? "," : "", 10 + row * perRow + i, i, i % 10);
        rows += fmt::format(R"({}{{"id": {}, "nodes": [{}]}})", row ? "," : "", 10 + row * perRow, children);
    }
    const std::string json = fmt::format(
        R"({{"uuid": "nodes", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [{}]}}]}})", rows);
    std::string error;
    const auto value = BookBuilder::ReadJson(json, error);
    return value ? *value->If<DataTree::MapPtr>() : nullptr;
}

void BM_BuildBookOfNodes(benchmark::State& state) {
    PlayerWorld world;
    if (!world.player) {
        state.SkipWithError("no engine");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    world.player->Initialize();
    // The model takes the mesh arrays out of the data it reads, so every build gets data of its own, made before
    // the timing starts; the books are destroyed after it, so that freeing one does not weigh on the next.
    std::vector<DataTree::MapPtr> books;
    books.reserve(static_cast<std::size_t>(state.max_iterations));
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i)
        books.push_back(NodesBook(count));
    std::vector<BookPlayer::Project*> built;
    built.reserve(books.size());
    std::size_t next = 0;
    const std::uint64_t allocations = Bench::AllocationCount();
    while (state.KeepRunning())
        built.push_back(&world.player->CreateChild<BookPlayer::Project>(books[next++]));
    state.counters["allocations/node"] = static_cast<double>(Bench::AllocationCount() - allocations) /
                                         static_cast<double>(count) / static_cast<double>(books.size());
    for (BookPlayer::Project* project : built)
        project->GetObject().Destroy();
    world.runtime->Step();
    state.counters["nodes"] = count;
}
// Sized so that every run builds about 200,000 nodes.
BENCHMARK(BM_BuildBookOfNodes)->Arg(1000)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildBookOfNodes)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
