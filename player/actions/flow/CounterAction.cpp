/*
 * Keeps a signed count that changes before "Complete" or "Reset" fires, so a condition reached
 * from either reads the new value.
 */
#include "player/actions/flow/CounterAction.h"

namespace BookPlayer::Actions {

void CounterAction::InvokeMethod(std::string_view name) {
    BaseAction::InvokeMethod(name);
    if (name == "Reset") {
        value = 0;
        InvokeRelations("Reset");
    } else if (name == "Decrement") {
        --value;
        Complete();
    }
}

void CounterAction::Start() {
    InvokeRelations("Start");
    ++value;
    Complete();
}

// Unlike the "Reset" in point, this fires no "Reset" itself.
void CounterAction::ResetAction() {
    value = 0;
    BaseAction::ResetAction();
}

} // namespace BookPlayer::Actions
