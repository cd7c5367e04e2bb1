#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Moves the target node under another node or scene ("object2"; else the target's scene), in the book's tree and
// in the engine's, keeping where it stands in the world. A spawned node stays among its new parent's spawned nodes.
// A move under the node itself or one of its descendants is refused. The move is not undone when the page resets.
class SetParentAction : public BaseAction {
public:
    std::int32_t object2id = -1;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;

private:
    void Move(Node& node);
};

} // namespace BookPlayer::Actions
