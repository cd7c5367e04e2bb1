#pragma once

#include <cstdint>

namespace Pathfinding {

// An item of a PriorityQueue, which keeps its current slot here so that it can be found without a search.
class IndexedObject {
public:
    // The slot in the queue that holds the item; -1 while it is in none (before its first push, after its pop).
    std::int32_t index = -1;
};

} // namespace Pathfinding
