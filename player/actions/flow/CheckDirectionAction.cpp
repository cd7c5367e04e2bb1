/*
 * Compares the target's world position with the one kept from the previous start and fires one
 * exit per axis that changed, so a diagonal move fires two.
 */
#include "player/actions/flow/CheckDirectionAction.h"

#include "engine/core/Transform.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {

void CheckDirectionAction::Start() {
    const Node* node = targetNode.Get();
    if (!node) {
        InvokeRelations("Start");
        return;
    }
    const glm::vec3 now = node->GetTransform().Position();
    if (!hasPosition) {
        position = now;
        hasPosition = true;
        return;
    }
    const glm::vec3 moved = now - position;
    // The comparison is exact and leaves z out: going from (1, 2, 0) to (1, 2, 5) is "None".
    if (moved.x == 0.0f && moved.y == 0.0f) {
        InvokeRelations("None");
    } else {
        if (moved.x > 0.0f) {
            InvokeRelations("Right");
        } else if (moved.x < 0.0f) {
            InvokeRelations("Left");
        }
        if (moved.y > 0.0f) {
            InvokeRelations("Up");
        } else if (moved.y < 0.0f) {
            InvokeRelations("Down");
        }
    }
    // Keeps the position read on entry, so a move made by the relations above counts at the next
    // start.
    position = now;
    InvokeRelations("Start");
}

} // namespace BookPlayer::Actions
