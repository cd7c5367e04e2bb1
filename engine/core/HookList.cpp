#include "engine/core/HookList.h"

namespace Engine {

void HookList::Add(Behaviour& behaviour, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.push_back(Item{&behaviour, &slot});
}

void HookList::Remove(int& slot) {
    if (slot < 0) return;
    items_[static_cast<std::size_t>(slot)] = Item{nullptr, nullptr};
    ++holes_;
    slot = -1;
    // Holes are cheap to skip; squeeze them out only once they are many.
    if (holes_ * 2 > items_.size()) Compact();
}

void HookList::Compact() {
    // Compacting keeps order, so that behaviours run in the order in which they went live.
    if (walking_ > 0 || holes_ == 0) return;
    std::size_t write = 0;
    for (auto& item : items_) {
        if (!item.behaviour) continue;
        *item.slot = static_cast<int>(write);
        items_[write++] = item;
    }
    items_.resize(write);
    holes_ = 0;
}

} // namespace Engine
