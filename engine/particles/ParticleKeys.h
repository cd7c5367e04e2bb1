#pragma once

#include <algorithm>
#include <vector>

namespace Engine {

// Orders keys by time, keeping keys of equal time in the order given: two keys at one time make a step.
template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    const auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    for (auto key = keys.begin(); key != keys.end(); ++key)
        std::rotate(std::upper_bound(keys.begin(), key, *key, earlier), key, key + 1);
}

} // namespace Engine
