#pragma once

#include "player/popups/pathfinding/IndexedObject.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Pathfinding {

// A binary heap of items that remember their slot (IndexedObject::index), least first by a three-way comparison
// (negative, zero or positive). The queue holds pointers and owns nothing: items must outlive their time in it.
//
// Ties are resolved by the strict tests of Push and Pop, so that searches over equal costs always pick the same
// route. Update moves an item between neighbouring slots of the array rather than along the heap; Lowered is the
// operation that keeps the heap in order after a key was lowered.
template <typename T>
    requires std::derived_from<T, IndexedObject>
class PriorityQueue {
public:
    using Comparer = int (*)(const T& x, const T& y);

    static constexpr std::size_t INITIAL_CAPACITY = 1024;
    // The array grows by this many slots whenever a push finds it full.
    static constexpr std::size_t GROWTH = 1024;

    PriorityQueue() : PriorityQueue(&DefaultCompare) {}
    explicit PriorityQueue(Comparer comparer) : list(INITIAL_CAPACITY, nullptr), mComparer(comparer) {}
    // A capacity below the initial one cuts the array down to it.
    PriorityQueue(Comparer comparer, std::size_t capacity) : PriorityQueue(comparer) {
        if (capacity < list.size()) list.resize(capacity);
    }
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;
    virtual ~PriorityQueue() = default;

    [[nodiscard]] std::int32_t Count() const { return count; }

    // Adds the item and returns the slot where it came to rest.
    std::int32_t Push(T* item) {
        if (static_cast<std::size_t>(count) == list.size()) list.resize(list.size() + GROWTH, nullptr);
        std::int32_t p = count;
        list[static_cast<std::size_t>(p)] = item;
        item->index = p;
        ++count;
        return SiftUp(p);
    }

    // Takes the least item out; none from an empty queue.
    T* Pop() {
        if (count == 0) return nullptr;
        T* result = list[0];
        --count;
        list[0] = list[static_cast<std::size_t>(count)];
        list[0]->index = 0;
        list[static_cast<std::size_t>(count)] = nullptr;
        result->index = -1;
        std::int32_t a = 0;
        while (true) {
            std::int32_t c = a;
            const std::int32_t left = 2 * a + 1;
            const std::int32_t right = 2 * a + 2;
            if (left < count && OnCompare(a, left) > 0) c = left;
            if (right < count && OnCompare(c, right) > 0) c = right;
            if (c == a) break;
            SwitchElements(c, a);
            a = c;
        }
        return result;
    }

    // After the item's key changed: it moves towards the front past neighbours that compare greater, then towards
    // the back past neighbours that compare less. The heap order is not otherwise restored.
    void Update(T* item) {
        std::int32_t p = item->index;
        while (p - 1 >= 0 && OnCompare(p - 1, p) > 0) {
            SwitchElements(p - 1, p);
            --p;
        }
        while (p + 1 < count && OnCompare(p + 1, p) < 0) {
            SwitchElements(p + 1, p);
            ++p;
        }
    }

    // After the item's key was lowered: it climbs towards the root past parents that compare greater, equal ones
    // staying above it, as in Push. This keeps the heap order, which Update does not.
    void Lowered(T* item) { SiftUp(item->index); }

    // The least item, left in place; none when empty.
    [[nodiscard]] T* Peek() const { return count > 0 ? list[0] : nullptr; }

    // Forgets every item; their slots are left as they were.
    void Clear() { count = 0; }

protected:
    // Compares the items in two slots.
    virtual int OnCompare(std::int32_t i, std::int32_t j) {
        return mComparer(*list[static_cast<std::size_t>(i)], *list[static_cast<std::size_t>(j)]);
    }

    void SwitchElements(std::int32_t i, std::int32_t j) {
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        list[static_cast<std::size_t>(i)]->index = i;
        list[static_cast<std::size_t>(j)]->index = j;
    }

    std::vector<T*> list;
    std::int32_t count = 0;
    Comparer mComparer;

private:
    std::int32_t SiftUp(std::int32_t p) {
        while (p > 0) {
            const std::int32_t parent = (p - 1) / 2;
            if (OnCompare(p, parent) >= 0) break;
            SwitchElements(p, parent);
            p = parent;
        }
        return p;
    }

    static int DefaultCompare(const T& x, const T& y) {
        if (x < y) return -1;
        if (y < x) return 1;
        return 0;
    }
};

} // namespace Pathfinding
