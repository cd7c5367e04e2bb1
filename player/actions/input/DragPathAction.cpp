/*
 * Reads the path settings from the action's data and, at each start, passes the spline found on
 * the target node to the live drag behaviours, after the base class has started.
 */
#include "player/actions/input/DragPathAction.h"

#include "engine/core/Object.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/DragAndDrop.h"
#include "player/components/SplineComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {

void DragPathAction::Initialize(const DataTree::Map& data) {
    DragAction::Initialize(data);
    local = ActionData::Flag(data, "local", false);
    pingpong = ActionData::Flag(data, "pingpong", false);
    speed = ActionData::Number(data, "speed", 1.0f);
    offset = ActionData::Flag(data, "offset", false);
}

void DragPathAction::Start() {
    DragAction::Start();
    const Node* holder = targetNode.Get();
    // Looked up anew at each start, so a target that has gone clears the old path; the behaviours
    // are then left as the base start left them.
    spline = holder ? holder->GetObject().GetBehaviour<Components::SplineComponent>() : nullptr;
    if (!spline || !dragAndDrops) return;
    for (const auto& handle : *dragAndDrops) {
        if (DragAndDrop* behaviour = handle.Get()) behaviour->spline = spline;
    }
}

} // namespace BookPlayer::Actions
