/*
 * Holds a method name and the flag that says whether it may be called. The code here only switches
 * the flag and logs each change; Run does not look at it, so a caller has to ask Active first.
 */
#include "player/actions/flow/MessageReceiverAction.h"

#include "engine/core/Log.h"
#include "player/actions/ActionData.h"

namespace BookPlayer::Actions {

void MessageReceiverAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    method = ActionData::Text(data, "method");
}

void MessageReceiverAction::Start() {
    InvokeRelations("Start");
    active = true;
    Engine::Log::Warning("Action with method {} set active!", method.value_or(""));
}

void MessageReceiverAction::Stop() {
    BaseAction::Stop();
    active = false;
    Engine::Log::Warning("Action with method {} set disabled! Stop", method.value_or(""));
}

void MessageReceiverAction::ResetAction() {
    BaseAction::ResetAction();
    active = false;
    Engine::Log::Warning("Action with method {} set disable Resetd!", method.value_or(""));
}

} // namespace BookPlayer::Actions
