/*
 * Gates "Out" with one flag: a dispatch that arrives while it is false is dropped, not kept for
 * later.
 */
#include "player/actions/flow/DispatcherAction.h"

namespace BookPlayer::Actions {

void DispatcherAction::Awake() {
    BaseAction::Awake();
    if (autoStart) active = true;
}

void DispatcherAction::Start() {
    InvokeRelations("Start");
    active = true;
}

void DispatcherAction::Dispatch() {
    if (active) InvokeRelations("Out");
}

} // namespace BookPlayer::Actions
