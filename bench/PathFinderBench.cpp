#include "AllocationCounter.h"
#include "player/popups/pathfinding/SpatialAStar.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

// The maze's path finder: one search across a 32 x 24 grid with a fifth of its cells walled, as a maze's hero and
// trails ask for every cell they cross. Counts the allocations of a search, which should be the route alone.
namespace {

struct Searcher {};

class Cell : public Pathfinding::IPathNode<const Searcher*> {
public:
    float IsWalkable(const Searcher* /*inContext*/) override { return open ? 1.0f : 0.0f; }
    bool CanPassDiagonally(const Searcher* /*inContext*/) override { return false; }
    bool open = true;
};

using Finder = Pathfinding::SpatialAStar<Cell, const Searcher*>;

constexpr int COLUMNS = 32;
constexpr int ROWS = 24;

void BM_PathSearchAcrossAMaze(benchmark::State& state) {
    std::mt19937 random(11);
    std::vector<std::unique_ptr<Cell>> cells;
    Finder::Grid grid(COLUMNS);
    for (int x = 0; x < COLUMNS; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            auto& cell = *cells.emplace_back(std::make_unique<Cell>());
            cell.open = std::uniform_real_distribution(0.0f, 1.0f)(random) > 0.2f;
            grid[static_cast<std::size_t>(x)].push_back(&cell);
        }
    }
    // The corners the route runs between stay open.
    grid[0][0]->open = true;
    grid[COLUMNS - 1][ROWS - 1]->open = true;
    Finder finder(std::move(grid));
    const Searcher searcher;
    std::size_t steps = 0;
    const std::uint64_t before = Bench::AllocationCount();
    while (state.KeepRunning()) {
        auto route = finder.Search(0, 0, COLUMNS - 1, ROWS - 1, &searcher);
        steps = route ? route->size() : 0;
        benchmark::DoNotOptimize(route);
    }
    const auto allocations = static_cast<double>(Bench::AllocationCount() - before);
    state.counters["route"] = static_cast<double>(steps);
    state.counters["allocations/search"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathSearchAcrossAMaze);

} // namespace
