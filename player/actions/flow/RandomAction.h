#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace BookPlayer::Actions {

// Delivers one of its relations whose exit point is "Random" at every start: any of them, or with "unique" each
// once in a shuffled order, reshuffled for every pass so that a pass never begins with the one the last pass ended
// with. The order, once made, lasts as long as the action.
class RandomAction : public BaseAction {
public:
    bool unique = false;
    std::int32_t uniqueIndex = 0;
    // The "Random" relations, made at the first start.
    std::optional<std::vector<Relation>> randomRelations;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;

private:
    // A shuffle that leaves the element at `fixed` where it is (none: every element may move).
    static void Shuffle(std::vector<Relation>& list, std::optional<std::size_t> fixed);
    [[nodiscard]] Relation Choose(std::vector<Relation>& list);
};

} // namespace BookPlayer::Actions
