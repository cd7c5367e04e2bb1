#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Counts its starts: each start adds one and completes; "Decrement" takes one off (below zero too) and completes;
// "Reset" goes back to zero and fires "Reset". Conditions read the count.
class CounterAction : public BaseAction {
public:
    [[nodiscard]] std::int32_t Value() const { return value; }

    void InvokeMethod(std::string_view name) override;
    void Start() override;
    void ResetAction() override;

private:
    std::int32_t value = 0;
};

} // namespace BookPlayer::Actions
