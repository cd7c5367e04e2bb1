#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace BookPlayer::Actions {

// Reaches dispatchers by id, in any scene, without relations of their own: each start dispatches to every
// dispatcher it names ("dispatchers", else the one "dispatcher").
class SenderAction : public BaseAction {
public:
    std::optional<std::vector<std::int32_t>> dispatchers;
    std::int32_t dispatcher = -1;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override { Send(); }
    void In() override { Send(); }

private:
    void Send();
};

} // namespace BookPlayer::Actions
