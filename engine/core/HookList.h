#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class Behaviour;

// The behaviours that take part in one frame phase. Adding and removing are O(1) and safe during a walk: a
// behaviour removed during the walk is skipped, one added is visited by the same walk.
class HookList {
public:
    void Add(Behaviour& behaviour, int& slot);
    void Remove(int& slot);

    template <typename Fn>
    void Walk(Fn&& visit) {
        ++walking_;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (Behaviour* behaviour = items_[i].behaviour) visit(*behaviour);
        }
        --walking_;
        Compact();
    }
    [[nodiscard]] std::size_t Count() const { return items_.size() - holes_; }

private:
    struct Item {
        Behaviour* behaviour;
        int* slot;
    };
    void Compact();

    std::vector<Item> items_;
    std::size_t holes_ = 0;
    int walking_ = 0;
};

} // namespace Engine
