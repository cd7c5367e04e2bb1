#include "AllocationCounter.h"
#include "AppWorld.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Shader.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "store/app/ScenesManager.h"
#include "store/app/StoryshelfApp.h"
#include "store/app/loading/LoadingScreen.h"
#include "support/TempFolder.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <string>

// The app's own work on the sample library, frame by frame on a 1024 x 768 screen: every page of every sample book
// at rest, the turn that brings each page in, and the start of the whole app from an empty home. Times are CPU time
// of the main thread inside Runtime::Step; the GL pipeline is drained after each frame, outside the timed part, so
// that the driver's rasterising (on its own threads) is left out. "update" is the frame up to the end of the layout
// phase, "render" the drawing calls that follow. STORYSHELF_BENCH_FRAMES sets the frames timed on each page (60 by
// default), STORYSHELF_BENCH_SCREEN the screen ("1024x768" by default; the short run in the tests takes a smaller one,
// which only the rasterising notices).
namespace {

namespace fs = std::filesystem;

constexpr int DEFAULT_FRAMES = 60;
constexpr int SETTLE_FRAMES = 30;
constexpr glm::ivec2 DEFAULT_SCREEN{1024, 768};
const fs::path SAMPLES = STORYSHELF_SAMPLE_BOOKS;

int TimedFrames() {
    const char* frames = std::getenv("STORYSHELF_BENCH_FRAMES");
    const int count = frames != nullptr ? std::atoi(frames) : 0;
    return count > 0 ? count : DEFAULT_FRAMES;
}

glm::ivec2 Screen() {
    const char* screen = std::getenv("STORYSHELF_BENCH_SCREEN");
    glm::ivec2 size{};
    if (screen != nullptr && std::sscanf(screen, "%dx%d", &size.x, &size.y) == 2 && size.x > 0 && size.y > 0)
        return size;
    return DEFAULT_SCREEN;
}

// Every page of one sample book: turned to, settled (for fewer frames in a short run), then timed at rest. The counters
// give the heaviest page at rest and the mean and worst frame of the turns.
void SampleBookPages(benchmark::State& state, const std::string& key) {
    const int timedFrames = TimedFrames();
    while (state.KeepRunning()) {
        Bench::AppWorld world(Screen());
        if (!world.runtime) {
            state.SkipWithError("no GL context");
            return;
        }
        BookPlayer::Player& player = BookPlayer::PlayerScene::Build(world.runtime->Scenes().Active());
        bool loaded = false;
        bool failed = false;
        player.Load(
            key, (SAMPLES / key).string(), [&] { loaded = true; }, [&](BookPlayer::Player::Error) { failed = true; });
        if (!world.RunUntil([&] { return loaded || failed; }) || failed) {
            state.SkipWithError("the book did not open");
            return;
        }
        const auto idle = [&] {
            return !player.loading && !player.busy && !(player.assetsManager && player.assetsManager->Loading());
        };
        const int pages = static_cast<int>(player.project->pages.size());
        Bench::Figures turns;
        Bench::Figures heaviest;
        int heaviestPage = -1;
        std::uint64_t allocations = 0;
        double restFrames = 0.0;
        for (int page = 0; page < pages; ++page) {
            world.RunUntil(idle);
            if (page != player.GetCurrentPageIndex()) player.SwitchToPage(page);
            if (!world.RunUntil(idle, &turns)) {
                state.SkipWithError(fmt::format("page {} did not come", page).c_str());
                return;
            }
            for (int i = 0; i < std::min(SETTLE_FRAMES, timedFrames); ++i)
                world.Frame();
            Bench::Figures rest;
            const auto allocationsBefore = Bench::AllocationCount();
            for (int i = 0; i < timedFrames; ++i)
                world.Frame(&rest);
            allocations += Bench::AllocationCount() - allocationsBefore;
            restFrames += rest.frames;
            state.counters[fmt::format("page {} ms", page)] = rest.Mean();
            if (rest.Mean() > heaviest.Mean()) {
                heaviest = rest;
                heaviestPage = page;
            }
        }
        state.counters["heaviest page"] = heaviestPage;
        state.counters["heaviest ms"] = heaviest.Mean();
        state.counters["heaviest update ms"] = heaviest.frames > 0.0 ? heaviest.update / heaviest.frames : 0.0;
        state.counters["heaviest render ms"] = heaviest.frames > 0.0 ? heaviest.render / heaviest.frames : 0.0;
        state.counters["heaviest worst ms"] = heaviest.worst;
        state.counters["turn ms"] = turns.Mean();
        state.counters["turn worst ms"] = turns.worst;
        state.counters["allocations per rest frame"] =
            restFrames > 0.0 ? static_cast<double>(allocations) / restFrames : 0.0;
        if (player.assetsManager) player.assetsManager->UnloadAll();
    }
}

// The whole app from an empty home, offline: frames and CPU time until the store is shown and takes input.
void BM_AppStart(benchmark::State& state) {
    while (state.KeepRunning()) {
        const Testing::TempFolder home;
        setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home.Path() / "cache").c_str(), 1);
        unsetenv("STORYSHELF_SERVER");
        Bench::AppWorld world(Screen());
        if (!world.runtime) {
            state.SkipWithError("no GL context");
            return;
        }
        Bench::Figures start;
        const double before = Bench::ThreadMilliseconds();
        BookStore::StoryshelfApp::Start(*world.runtime, BookStore::StoryshelfApp::Settings::FromEnvironment());
        const double setUp = Bench::ThreadMilliseconds() - before;
        const bool shown = world.RunUntil(
            [] {
                const BookStore::ScenesManager* flow = BookStore::ScenesManager::Instance();
                return flow && !flow->loading &&
                       Engine::Runtime::Current().Scenes().IsLoaded(BookStore::ScenesManager::BookstoreScene) &&
                       !(flow->loadingScreen && flow->loadingScreen->GetObject().ActiveSelf());
            },
            &start);
        if (!shown) {
            state.SkipWithError("the store did not show");
            return;
        }
        state.counters["frames"] = start.frames;
        state.counters["cpu ms"] = setUp + start.total;
        state.counters["worst frame ms"] = start.worst;
        state.counters["update ms"] = start.update;
        state.counters["render ms"] = start.render;
    }
}

const bool REGISTERED = [] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(SAMPLES, error)) {
        if (!entry.is_directory()) continue;
        const std::string key = entry.path().filename().string();
        benchmark::RegisterBenchmark(("BM_SampleBookPages/" + key).c_str(), SampleBookPages, key)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK(BM_AppStart)->Iterations(1)->Unit(benchmark::kMillisecond);
