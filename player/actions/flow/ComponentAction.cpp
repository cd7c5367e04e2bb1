/*
 * Runs a subgraph of child actions: a start passes to the entry children, and an exit child climbs
 * back through its weak parent link to complete the component. Stopping walks the whole tree of
 * descendants.
 */
#include "player/actions/flow/ComponentAction.h"

#include "player/actions/ActionData.h"

#include <vector>

namespace BookPlayer::Actions {
namespace {

void StopAll(const std::vector<std::shared_ptr<BaseAction>>& children) {
    // The children of an action are fixed once its scene is built, and they live as long as the scene.
    for (const auto& child : children) {
        child->StopPlaying();
        StopAll(child->actions);
    }
}

} // namespace

void ComponentAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    stopOnComplete = ActionData::Flag(data, "stop_on_complete", false);
}

void ComponentAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    if (const auto* source = dynamic_cast<const ComponentAction*>(&original)) stopOnComplete = source->stopOnComplete;
}

void ComponentAction::Start() {
    InvokeRelations("Start");
    for (const auto& child : actions) {
        // Fires the entry's relations directly instead of calling its Start; children of other
        // types are not touched here.
        if (dynamic_cast<ComponentInAction*>(child.get())) child->InvokeRelations("Start");
    }
}

void ComponentAction::Stop() {
    BaseAction::Stop();
    StopDescendants();
}

void ComponentAction::Complete() {
    // Halting comes first, so a child that the "Complete" relations start again is not halted by
    // this call.
    if (stopOnComplete) StopDescendants();
    BaseAction::Complete();
}

void ComponentAction::StopDescendants() const {
    StopAll(actions);
}

void ComponentOutAction::InvokeMethod(std::string_view name) {
    BaseAction::InvokeMethod(name);
    if (name == "Complete") CompleteParent();
}

void ComponentOutAction::Start() {
    InvokeRelations("Start");
    CompleteParent();
}

void ComponentOutAction::CompleteParent() const {
    // The lock keeps the parent alive while it completes; with no parent left, the exit ends here.
    if (const auto owner = parent.lock()) owner->Complete();
}

} // namespace BookPlayer::Actions
