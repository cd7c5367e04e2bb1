#include "player/actions/flow/TimerAction.h"

#include "foundation/tween/Tweens.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void TimerAction::Start() {
    StopPlaying();
    InvokeRelations("Start");
    auto wait = Tween::Delay(time, Bind(&TimerAction::TimeIsUp));
    wait->Tags(SceneTags());
    // Kept before it starts: a wait of no time ends inside Start.
    tween = wait;
    wait->Start();
    if (tween == wait && ScenePaused()) wait->Pause();
}

void TimerAction::TimeIsUp() {
    tween = nullptr;
    Complete();
}

void TimerAction::StopPlaying() {
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
}

} // namespace BookPlayer::Actions
