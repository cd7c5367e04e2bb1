#include "player/actions/navigation/ResetSceneAction.h"

#include "foundation/tween/Tweens.h"
#include "player/Player.h"

namespace BookPlayer::Actions {

void ResetSceneAction::Start() {
    // Untagged, so that the stop of the very scene it replays does not cancel it; it holds only the player.
    Tween::Delay(DELAY_SECONDS, [host = player] {
        if (Player* owner = host.Get()) owner->ResetScene();
    })->Start();
}

} // namespace BookPlayer::Actions
