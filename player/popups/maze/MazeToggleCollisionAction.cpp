/*
 * Start and Stop write one flag on the target's maze entity through a shared helper, then hand
 * over to the base action.
 */
#include "player/popups/maze/MazeToggleCollisionAction.h"

#include "player/model/Node.h"
#include "player/popups/maze/MazeComponent.h"

namespace BookPlayer::Actions {

void MazeToggleCollisionAction::SetCollision(bool enabled) const {
    const Node* target = targetNode.Get();
    // With no target or no maze component, the flag write is skipped.
    if (Components::MazeComponent* entity = target ? target->mazeComponent.Get() : nullptr)
        entity->mazeCollisionEnabled = enabled;
}

void MazeToggleCollisionAction::Start() {
    SetCollision(true);
    BaseAction::Start();
}

void MazeToggleCollisionAction::Stop() {
    SetCollision(false);
    BaseAction::Stop();
}

} // namespace BookPlayer::Actions
