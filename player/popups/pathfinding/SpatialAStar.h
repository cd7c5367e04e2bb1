#pragma once

#include "player/popups/pathfinding/IPathNode.h"
#include "player/popups/pathfinding/IndexedObject.h"
#include "player/popups/pathfinding/PriorityQueue.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Pathfinding {

// A* over a rectangular grid of user nodes in four directions, costs and estimates weighted by the walkable factor
// that each entered cell reports for the search's context. Everything a search needs is made once, when the finder is
// built: a search allocates only the route it returns (and a larger queue array in the rare case that the open set
// outgrows it). One search at a time per finder; each overwrites the last one's per-cell values. The finder keeps
// pointers to the user nodes, which must outlive it. Main thread only.
template <typename TPathNode, typename TUserContext>
    requires std::derived_from<TPathNode, IPathNode<TUserContext>>
class SpatialAStar {
public:
    // Indexed [x][y]: every column of the same height.
    using Grid = std::vector<std::vector<TPathNode*>>;
    // From the start cell to the end cell, both included.
    using Route = std::vector<TPathNode*>;

    static constexpr float SQRT_2 = 1.4142135f;

    // The search state of one cell.
    class PathNode : public IndexedObject {
    public:
        PathNode(std::int32_t inX, std::int32_t inY, TPathNode* inUserContext)
            : UserContext(inUserContext), X(inX), Y(inY) {}

        TPathNode* UserContext;
        float G = 0.0f;
        float H = 0.0f;
        float F = 0.0f;
        // What IsWalkable last answered for this cell.
        float walkableFactor = 0.0f;
        std::int32_t X;
        std::int32_t Y;

        // Orders nodes by F; -1, 0 or 1.
        static int Compare(const PathNode& x, const PathNode& y) {
            if (x.F < y.F) return -1;
            if (x.F > y.F) return 1;
            return 0;
        }

        float IsWalkable(TUserContext inContext) {
            walkableFactor = UserContext->IsWalkable(inContext);
            return walkableFactor;
        }
        bool CanPassDiagonally(TUserContext inContext) { return UserContext->CanPassDiagonally(inContext); }
    };

    // A set of path nodes addressed by their cell. Add does not look for an earlier entry: callers add a node at
    // most once between clears.
    class OpenCloseMap {
    public:
        OpenCloseMap(std::int32_t inWidth, std::int32_t inHeight)
            : map(static_cast<std::size_t>(inWidth) * static_cast<std::size_t>(inHeight), nullptr), width(inWidth),
              height(inHeight) {}

        void Add(PathNode& node) {
            map[Slot(node.X, node.Y)] = &node;
            ++count;
        }
        void Remove(const PathNode& node) {
            map[Slot(node.X, node.Y)] = nullptr;
            --count;
        }
        [[nodiscard]] bool Contains(const PathNode& node) const { return map[Slot(node.X, node.Y)] != nullptr; }
        [[nodiscard]] bool IsEmpty() const { return count == 0; }
        void Clear() {
            std::ranges::fill(map, nullptr);
            count = 0;
        }
        [[nodiscard]] PathNode* operator()(std::int32_t x, std::int32_t y) const { return map[Slot(x, y)]; }
        [[nodiscard]] PathNode* operator[](const PathNode& node) const { return map[Slot(node.X, node.Y)]; }

        std::vector<PathNode*> map;
        std::int32_t width;
        std::int32_t height;
        std::int32_t count = 0;

    private:
        [[nodiscard]] std::size_t Slot(std::int32_t x, std::int32_t y) const {
            return (static_cast<std::size_t>(x) * static_cast<std::size_t>(height)) + static_cast<std::size_t>(y);
        }
    };

    // Throws std::invalid_argument for a grid with an empty cell or columns of different heights.
    explicit SpatialAStar(Grid inGrid)
        : SearchSpace(std::move(inGrid)), Width(static_cast<std::int32_t>(SearchSpace.size())),
          Height(SearchSpace.empty() ? 0 : static_cast<std::int32_t>(SearchSpace.front().size())),
          m_ClosedSet(Width, Height), m_OpenSet(Width, Height), m_RuntimeGrid(Width, Height),
          m_OrderedOpenSet(&PathNode::Compare),
          m_CameFrom(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), nullptr) {
        m_SearchSpace.reserve(m_CameFrom.size());
        for (std::int32_t x = 0; x < Width; ++x) {
            const auto& column = SearchSpace[static_cast<std::size_t>(x)];
            if (static_cast<std::int32_t>(column.size()) != Height)
                throw std::invalid_argument("path finder grid: columns of different heights");
            for (std::int32_t y = 0; y < Height; ++y) {
                TPathNode* cell = column[static_cast<std::size_t>(y)];
                if (!cell) throw std::invalid_argument("path finder grid: a cell without a node");
                m_SearchSpace.emplace_back(x, y, cell);
            }
        }
    }
    SpatialAStar(const SpatialAStar&) = delete;
    SpatialAStar& operator=(const SpatialAStar&) = delete;
    virtual ~SpatialAStar() = default;

    // The cheapest route in four directions, or none when the end cannot be reached or either end lies outside
    // the grid. The start cell's own walkability is not asked; the end's is, so a blocked end is never reached.
    std::optional<Route> Search(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                TUserContext inUserContext) {
        if (!Inside(startX, startY) || !Inside(endX, endY)) return std::nullopt;
        PathNode& startNode = Node(startX, startY);
        PathNode& endNode = Node(endX, endY);
        if (&startNode == &endNode) return Route{startNode.UserContext};
        ClearSearch();
        OpenStart(startNode, endNode);
        while (true) {
            if (m_OpenSet.IsEmpty()) return std::nullopt;
            PathNode* x = m_OrderedOpenSet.Pop();
            if (x == &endNode) break;
            m_OpenSet.Remove(*x);
            m_ClosedSet.Add(*x);
            StoreNeighborNodes(*x, neighborNodes);
            for (PathNode* y : neighborNodes) {
                if (y) Relax(*x, *y, endNode, inUserContext);
            }
        }
        return ReconstructPath(endNode);
    }

    Grid SearchSpace;
    std::int32_t Width;
    std::int32_t Height;

protected:
    // The estimate from one cell to another: their Manhattan distance.
    virtual float Heuristic(const PathNode& inStart, const PathNode& inEnd) {
        return static_cast<float>(std::abs(inStart.X - inEnd.X) + std::abs(inStart.Y - inEnd.Y));
    }

    // The cost of the step between two neighbouring cells before weighting: 1 straight, SQRT_2 diagonally.
    virtual float NeighborDistance(const PathNode& inStart, const PathNode& inEnd) {
        switch (std::abs(inStart.X - inEnd.X) + std::abs(inStart.Y - inEnd.Y)) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return SQRT_2;
        default:
            throw std::invalid_argument("path finder: distance asked between cells that are not neighbours");
        }
    }

    // Slots 1, 3, 4 and 6 hold the cells below, left, right and above (none outside the grid); the diagonal slots
    // 0, 2, 5 and 7 stay empty, so the search moves in four directions.
    void StoreNeighborNodes(const PathNode& inAround, std::array<PathNode*, 8>& inNeighbors) {
        const std::int32_t x = inAround.X;
        const std::int32_t y = inAround.Y;
        inNeighbors.fill(nullptr);
        inNeighbors[1] = y > 0 ? &Node(x, y - 1) : nullptr;
        inNeighbors[3] = x > 0 ? &Node(x - 1, y) : nullptr;
        inNeighbors[4] = x < Width - 1 ? &Node(x + 1, y) : nullptr;
        inNeighbors[6] = y < Height - 1 ? &Node(x, y + 1) : nullptr;
    }

    // Walks the predecessors back from the end, then turns the walk round so that the route runs from the start.
    Route ReconstructPath(const PathNode& endNode) const {
        Route route;
        for (const PathNode* step = &endNode; step; step = m_CameFrom[Slot(step->X, step->Y)])
            route.push_back(step->UserContext);
        std::ranges::reverse(route);
        return route;
    }

private:
    [[nodiscard]] bool Inside(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height;
    }
    [[nodiscard]] std::size_t Slot(std::int32_t x, std::int32_t y) const {
        return (static_cast<std::size_t>(x) * static_cast<std::size_t>(Height)) + static_cast<std::size_t>(y);
    }
    PathNode& Node(std::int32_t x, std::int32_t y) { return m_SearchSpace[Slot(x, y)]; }

    void ClearSearch() {
        m_ClosedSet.Clear();
        m_OpenSet.Clear();
        m_RuntimeGrid.Clear();
        m_OrderedOpenSet.Clear();
        std::ranges::fill(m_CameFrom, nullptr);
    }

    void OpenStart(PathNode& startNode, const PathNode& endNode) {
        startNode.G = 0.0f;
        startNode.H = Heuristic(startNode, endNode);
        startNode.F = startNode.H;
        m_OpenSet.Add(startNode);
        m_OrderedOpenSet.Push(&startNode);
        m_RuntimeGrid.Add(startNode);
    }

    // Offers the neighbour y a route through x; it takes it when it is new to the open set or cheaper.
    void Relax(PathNode& x, PathNode& y, const PathNode& endNode, TUserContext inUserContext) {
        if (y.IsWalkable(inUserContext) == 0.0f) return;
        if (m_ClosedSet.Contains(y)) return;
        if (BlockedDiagonal(x, y, inUserContext)) return;
        const float tentative = x.G + (NeighborDistance(x, y) * y.walkableFactor);
        const bool isNew = !m_OpenSet.Contains(y);
        if (!isNew && !(tentative < y.G)) return;
        if (isNew) m_OpenSet.Add(y);
        m_CameFrom[Slot(y.X, y.Y)] = &x;
        if (!m_RuntimeGrid.Contains(y)) m_RuntimeGrid.Add(y);
        y.G = tentative;
        y.H = Heuristic(y, endNode) * y.walkableFactor;
        y.F = y.G + y.H;
        // A cheaper route only lowers the key. The queue's slot-wise Update would leave the heap out of order here,
        // and the search would then close cells before their cheapest route was known.
        if (isNew) {
            m_OrderedOpenSet.Push(&y);
        } else {
            m_OrderedOpenSet.Lowered(&y);
        }
    }

    // A diagonal step may not cut a blocked corner that cannot be passed diagonally.
    bool BlockedDiagonal(const PathNode& x, const PathNode& y, TUserContext inUserContext) {
        if (std::abs(y.X - x.X) != 1 || std::abs(y.Y - x.Y) != 1) return false;
        PathNode& first = Node(y.X, x.Y);
        PathNode& second = Node(x.X, y.Y);
        return (first.walkableFactor == 0.0f && !first.CanPassDiagonally(inUserContext)) ||
               (second.walkableFactor == 0.0f && !second.CanPassDiagonally(inUserContext));
    }

    std::vector<PathNode> m_SearchSpace;
    OpenCloseMap m_ClosedSet;
    OpenCloseMap m_OpenSet;
    // Every node that has a cost in the current search.
    OpenCloseMap m_RuntimeGrid;
    PriorityQueue<PathNode> m_OrderedOpenSet;
    // The predecessor of each reached cell, by slot.
    std::vector<PathNode*> m_CameFrom;
    std::array<PathNode*, 8> neighborNodes{};
};

} // namespace Pathfinding
