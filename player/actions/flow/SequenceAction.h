#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Delivers one relation per start, in list order and whatever its exit point: the first start the first relation,
// the next start the next. Without "loop" it falls silent after the last; with it, it begins again.
class SequenceAction : public BaseAction {
public:
    bool loop = false;
    // The position of the relation that the next start delivers.
    std::int32_t index = 0;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void ResetAction() override;
};

} // namespace BookPlayer::Actions
