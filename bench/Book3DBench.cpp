#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/book3d/Book.h"
#include "player/book3d/BookTemplate.h"
#include "player/book3d/Cover.h"
#include "support/HeadlessEngine.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <memory>

// Whole engine frames of the 3D book on its table, drawn on a 480 x 270 screen with the page sparkle, the shadows
// and the depth pass of soft particles: pages turning one after another, or the book lying open at rest.
namespace {

struct TableBook {
    std::unique_ptr<Engine::Runtime> runtime;
    FlipBook::Book* book = nullptr;

    TableBook() {
        runtime = Testing::StartHeadless(glm::ivec2{480, 270});
        if (!runtime) return;
        Engine::Scene& scene = runtime->Scenes().Active();
        BookPlayer::Player& player = BookPlayer::PlayerScene::Build(scene);
        book = &FlipBook::BookTemplate::Instantiate(scene);
        book->player = &player;
        book->cover->progress = 0.0f;
        book->cover->bookProgress = 0.5f;
        // Settle: starts, first builds and uploads, shader compilation, the first turn's materials.
        Turn();
        for (int i = 0; i < 60; ++i)
            runtime->Step();
        glFinish();
    }

    void Turn() const {
        book->FlipPage(0, FlipBook::Cover::FlipSide::right2left, book->defaultLeftPage, book->defaultRightPage,
                       book->defaultLeftPage, book->defaultRightPage, [] {});
    }
};

void BM_BookTurningPage(benchmark::State& state) {
    TableBook table;
    if (!table.runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    std::uint64_t turningAllocations = 0;
    std::uint64_t turningFrames = 0;
    while (state.KeepRunning()) {
        // A new turn starts where the last ended; its start and its end are not frames of a turning page.
        if (!table.book->Flipping()) table.Turn();
        const auto before = Bench::AllocationCount();
        table.runtime->Step();
        glFinish();
        if (table.book->Flipping() && table.book->cover->pagesProgress > FlipBook::Book::FLIP_FROM) {
            turningAllocations += Bench::AllocationCount() - before;
            ++turningFrames;
        }
    }
    state.counters["allocations per turning frame"] =
        turningFrames > 0 ? static_cast<double>(turningAllocations) / static_cast<double>(turningFrames) : 0.0;
    state.counters["turning frames"] = static_cast<double>(turningFrames);
}

void BM_BookAtRest(benchmark::State& state) {
    TableBook table;
    if (!table.runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    while (table.book->Flipping())
        table.runtime->Step();
    for (int i = 0; i < 60; ++i)
        table.runtime->Step();
    const FlipBook::Cover::Builds before = table.book->cover->BuildCounts();
    const auto allocationsBefore = Bench::AllocationCount();
    while (state.KeepRunning()) {
        table.runtime->Step();
        glFinish();
    }
    const FlipBook::Cover::Builds after = table.book->cover->BuildCounts();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    state.counters["mesh builds"] =
        static_cast<double>((after.covers - before.covers) + (after.pages - before.pages) +
                            (after.flippingPage - before.flippingPage) + (after.colliders - before.colliders));
}

} // namespace

BENCHMARK(BM_BookTurningPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookAtRest)->Unit(benchmark::kMillisecond);
