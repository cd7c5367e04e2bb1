/*
 * Checks the grid path finder and the priority queue against fixed routes, a plain breadth-first
 * search and traced slot moves. A Board turns text rows into cells, hands the finder raw pointers
 * to them and writes a found route as text. The cells count how often they are asked whether they
 * can be walked, which shows the searches that should end before looking at the grid. The random
 * test compares route lengths and single steps, while the fixed cases pin down the exact cells.
 * The queue tests read the index that the queue keeps in each item.
 */
#include "player/popups/pathfinding/PriorityQueue.h"
#include "player/popups/pathfinding/SpatialAStar.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The context handed through Search to the cells' questions. It is empty because the cells here
// answer the same for every searcher.
struct Searcher {};

// A cell that counts the questions it is asked.
class Cell : public Pathfinding::IPathNode<const Searcher*> {
public:
    Cell(int x, int y) : x(x), y(y) {}
    float IsWalkable(const Searcher* /*inContext*/) override {
        ++asked;
        return factor;
    }
    bool CanPassDiagonally(const Searcher* /*inContext*/) override { return false; }

    int x;
    int y;
    // 0 blocks the cell; a larger value makes it dearer to enter. Equal factors throughout make
    // the cheapest route also the shortest, which the random test relies on.
    float factor = 1.0f;
    int asked = 0;
};

using Finder = Pathfinding::SpatialAStar<Cell, const Searcher*>;

// A grid drawn as text rows, the top row first: '.' open, '#' blocked, a digit a walkable factor.
class Board {
public:
    explicit Board(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows.front().size())), height(static_cast<int>(rows.size())) {
        Finder::Grid grid(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const char mark = rows[static_cast<std::size_t>(height - 1 - y)][static_cast<std::size_t>(x)];
                // Cells are added column by column, the order Slot() counts in. Each has its own
                // allocation, so the raw pointers in the grid stay good while the vector grows.
                auto& cell = *cells.emplace_back(std::make_unique<Cell>(x, y));
                if (mark == '#') cell.factor = 0.0f;
                if (mark >= '1' && mark <= '9') cell.factor = static_cast<float>(mark - '0');
                // The grid is indexed [x][y] with y from the bottom, hence the mirrored row in the
                // lookup of the mark.
                grid[static_cast<std::size_t>(x)].push_back(&cell);
            }
        }
        finder = std::make_unique<Finder>(std::move(grid));
    }

    // The route as "x,y x,y ...", or "none".
    std::string Route(int fromX, int fromY, int toX, int toY) {
        const auto route = finder->Search(fromX, fromY, toX, toY, &searcher);
        if (!route) return "none";
        std::string text;
        for (const Cell* cell : *route)
            text += (text.empty() ? "" : " ") + std::to_string(cell->x) + "," + std::to_string(cell->y);
        return text;
    }

    int Asked() const {
        int total = 0;
        for (const auto& cell : cells)
            total += cell->asked;
        return total;
    }

    int width;
    int height;
    Searcher searcher;
    std::vector<std::unique_ptr<Cell>> cells;
    // Declared after the cells, so it is destroyed before the cells that its grid points to.
    std::unique_ptr<Finder> finder;
};

struct RouteCase {
    std::vector<std::string> rows;
    int fromX, fromY, toX, toY;
    std::string route;
};

TEST(PathFinder, RoutesOfEqualCostAreChosenByTheNeighbourOrderAndTheQueuesTies) {
    // The exact cells are compared, not just the length: from corner to corner of an open 3 x 3
    // grid there are six routes of four steps, and only one is accepted. The way back is not the
    // way there reversed, so a change in neighbour order or in the queue's ties shows up here.
    const std::vector<RouteCase> cases{
        {{"..."}, 0, 0, 2, 0, "0,0 1,0 2,0"},
        {{"...", "...", "..."}, 0, 0, 2, 2, "0,0 1,0 1,1 1,2 2,2"},
        {{"...", "...", "..."}, 2, 2, 0, 0, "2,2 2,1 1,1 0,1 0,0"},
        {{"...", ".#.", "..."}, 0, 0, 2, 2, "0,0 1,0 2,0 2,1 2,2"},
        // A blocked start is still left in every direction.
        {{"...", "#..", "#.."}, 0, 0, 0, 2, "0,0 1,0 1,1 1,2 0,2"},
        {{"...", "...", "#.."}, 0, 0, 0, 2, "0,0 0,1 0,2"},
        // Costly cells are walked round when the detour is cheaper.
        {{".....", ".#9#.", "....."}, 0, 1, 4, 1, "0,1 0,0 1,0 2,0 3,0 4,0 4,1"},
        {{".#.", ".#.", ".#."}, 0, 0, 2, 0, "none"},
        {{"..#"}, 0, 0, 2, 0, "none"},
    };
    for (const RouteCase& c : cases) {
        Board board(c.rows);
        EXPECT_EQ(board.Route(c.fromX, c.fromY, c.toX, c.toY), c.route)
            << "from " << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY << " on " << c.rows.front();
    }
}

TEST(PathFinder, ASearchToItsOwnCellAsksNothingAndEndsOutsideTheGridFindNothing) {
    Board board({"...", "..."});
    EXPECT_EQ(board.Route(1, 1, 1, 1), "1,1");
    EXPECT_EQ(board.Asked(), 0);
    // 3 and 2 are the first column and row past the edges. With 1 << 30, an index worked out as x
    // * height would overflow an int, so the bounds have to be checked before any such product.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {1 << 30, 0}}) {
        EXPECT_EQ(board.Route(0, 0, x, y), "none") << x << "," << y;
        EXPECT_EQ(board.Route(x, y, 0, 0), "none") << x << "," << y;
    }
    // The total is still zero, so the ends were refused before a single cell was asked.
    EXPECT_EQ(board.Asked(), 0);
}

TEST(PathFinder, AGridWithAMissingCellIsRefused) {
    Cell cell(0, 0);
    // A null cell in a complete column, and below it a second column shorter than the first: both
    // are refused on construction, before any search could follow them.
    EXPECT_THROW(Finder(Finder::Grid{{&cell, nullptr}}), std::invalid_argument);
    EXPECT_THROW(Finder(Finder::Grid{{&cell, &cell}, {&cell}}), std::invalid_argument);
}

std::size_t Slot(const Board& board, int x, int y) {
    // With a height of 3, cell (2, 1) is in slot 2 * 3 + 1 = 7.
    return (static_cast<std::size_t>(x) * static_cast<std::size_t>(board.height)) + static_cast<std::size_t>(y);
}

// Steps from the start to every open cell, walking four ways; -1 where the cell cannot be reached. The start is left
// whether it is open or not, as the finder does.
std::vector<int> BreadthFirst(const Board& board, int fromX, int fromY) {
    std::vector<int> steps(board.cells.size(), -1);
    const auto slot = [&](int x, int y) { return Slot(board, x, y); };
    std::deque<std::pair<int, int>> queue{{fromX, fromY}};
    steps[slot(fromX, fromY)] = 0;
    while (!queue.empty()) {
        // Copied out, not bound by reference, because pop_front destroys the element.
        const auto [x, y] = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= board.width || ny >= board.height) continue;
            // A cell that already has a count is not entered again: the queue runs in order of
            // distance, so the first count is the smallest.
            if (board.cells[slot(nx, ny)]->factor == 0.0f || steps[slot(nx, ny)] >= 0) continue;
            steps[slot(nx, ny)] = steps[slot(x, y)] + 1;
            queue.emplace_back(nx, ny);
        }
    }
    return steps;
}

TEST(PathFinder, AgreesWithABreadthFirstSearchOnRandomGridsOfEqualWeights) {
    int compared = 0;
    int unreachable = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // One generator per seed feeds the grid and its searches, so the seed and search number in
        // the trace are enough to find a failing case again.
        std::mt19937 random(seed);
        const int width = std::uniform_int_distribution(1, 14)(random);
        const int height = std::uniform_int_distribution(1, 14)(random);
        const float walls = std::uniform_real_distribution(0.0f, 0.45f)(random);
        std::vector<std::string> rows(static_cast<std::size_t>(height),
                                      std::string(static_cast<std::size_t>(width), '.'));
        for (auto& row : rows) {
            for (char& mark : row)
                mark = std::uniform_real_distribution(0.0f, 1.0f)(random) < walls ? '#' : '.';
        }
        Board board(rows);
        // The same finder serves many searches in a row, as a maze's does.
        for (int search = 0; search < 12; ++search) {
            const int fromX = std::uniform_int_distribution(0, width - 1)(random);
            const int fromY = std::uniform_int_distribution(0, height - 1)(random);
            const int toX = std::uniform_int_distribution(0, width - 1)(random);
            const int toY = std::uniform_int_distribution(0, height - 1)(random);
            const std::vector<int> steps = BreadthFirst(board, fromX, fromY);
            const bool same = fromX == toX && fromY == toY;
            const int expected = same ? 0 : steps[Slot(board, toX, toY)];
            const auto route = board.finder->Search(fromX, fromY, toX, toY, &board.searcher);
            SCOPED_TRACE("seed " + std::to_string(seed) + " search " + std::to_string(search));
            // The target is cut off or blocked itself, since the breadth-first search never enters
            // a blocked cell. The exception is a search to its own cell, which counts as 0 steps.
            if (expected < 0) {
                EXPECT_FALSE(route);
                ++unreachable;
                continue;
            }
            if (!route) {
                ADD_FAILURE() << "no route where there is one";
                continue;
            }
            const Finder::Route& cells = *route;
            // A route holds both ends, so it has one cell more than it has steps.
            ASSERT_EQ(static_cast<int>(cells.size()) - 1, expected);
            EXPECT_EQ(cells.front(), board.cells[Slot(board, fromX, fromY)].get());
            EXPECT_EQ(cells.back(), board.cells[Slot(board, toX, toY)].get());
            // Starts at the second cell: the first may be blocked, as a blocked start can still be
            // left.
            for (std::size_t i = 1; i < cells.size(); ++i) {
                EXPECT_EQ(std::abs(cells[i - 1]->x - cells[i]->x) + std::abs(cells[i - 1]->y - cells[i]->y), 1)
                    << "a step between neighbours";
                EXPECT_NE(cells[i]->factor, 0.0f) << "only open cells are entered";
            }
            ++compared;
        }
    }
    // The seeds give both kinds of answer in plenty.
    EXPECT_GT(compared, 1500);
    // Out of 3600 searches. The standard leaves the distributions' exact results to the library,
    // so these are loose lower limits and not exact counts.
    EXPECT_GT(unreachable, 400);
}

// An item that can be queued: the base holds the slot index that the queue maintains, and Compare
// gives the order, the smallest key first.
struct Keyed : Pathfinding::IndexedObject {
    int key = 0;
    static int Compare(const Keyed& x, const Keyed& y) { return x.key < y.key ? -1 : (x.key > y.key ? 1 : 0); }
};

TEST(PathFinder, TheQueueGrowsPastItsArrayAndPopsInOrderWithTheSlotsKept) {
    std::mt19937 random(7);
    // Sized once before any push, because the queue keeps pointers to the items and a growing
    // vector would move them.
    std::vector<Keyed> items(3000);
    Pathfinding::PriorityQueue<Keyed> queue(&Keyed::Compare, 16);
    for (Keyed& item : items) {
        // 3000 items share 501 possible keys, so there are sure to be ties, and the popped keys
        // may repeat but not fall.
        item.key = std::uniform_int_distribution(0, 500)(random);
        queue.Push(&item);
    }
    ASSERT_EQ(queue.Count(), 3000);
    for (const Keyed& item : items)
        ASSERT_GE(item.index, 0);
    int last = -1;
    // Peek gives null once the queue is empty, which ends the loop. Each item must be the one Peek
    // showed, and its index goes back to -1 when it leaves.
    while (const Keyed* least = queue.Peek()) {
        const Keyed* popped = queue.Pop();
        ASSERT_EQ(popped, least);
        ASSERT_GE(popped->key, last);
        EXPECT_EQ(popped->index, -1);
        last = popped->key;
    }
    EXPECT_EQ(queue.Pop(), nullptr) << "an empty queue gives nothing";
}

TEST(PathFinder, UpdateMovesAnItemBetweenNeighbouringSlotsOnly) {
    std::vector<Keyed> items(5);
    Pathfinding::PriorityQueue<Keyed> queue(&Keyed::Compare);
    // Pushed in rising order, each item stays in the slot where it lands, so item i starts in slot
    // i.
    for (int i = 0; i < 5; ++i) {
        items[static_cast<std::size_t>(i)].key = i * 10;
        queue.Push(&items[static_cast<std::size_t>(i)]);
    }
    // Slots hold 0 10 20 30 40. Lowered to 15, the last item passes the neighbours that compare greater, one slot at
    // a time: 0 10 15 20 30.
    items[4].key = 15;
    // A climb through the heap would compare slot 4 with its parent, slot 1, find 10 below 15 and
    // stay. Ending in slot 2 shows that Update goes by neighbouring slots.
    queue.Update(&items[4]);
    EXPECT_EQ(items[4].index, 2);
    EXPECT_EQ(items[2].index, 3);
    EXPECT_EQ(items[3].index, 4);
    // Raised to 35, the first passes every neighbour that compares less, to the last slot: 10 15 20 30 35.
    items[0].key = 35;
    queue.Update(&items[0]);
    EXPECT_EQ(items[0].index, 4);
    EXPECT_EQ(items[1].index, 0);
    // Lowered climbs the heap instead: from slot 4 through its parent, slot 1, to the root.
    items[0].key = -1;
    queue.Lowered(&items[0]);
    EXPECT_EQ(items[0].index, 0);
    EXPECT_EQ(queue.Pop(), &items[0]);
}

} // namespace
