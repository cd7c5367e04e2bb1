#pragma once

#include "engine/core/Event.h"
#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Relays the state of a page text: "Collapsed" and "Expanded" when the reader folds or unfolds it, "Complete" when
// its text animation ends. A target without a page text leaves the action with nothing to listen to; it still fires
// "Start".
class UITextStateAction : public BaseAction {
public:
    void Start() override;
    void StopPlaying() override;

private:
    void Collapsed() { InvokeRelations("Collapsed"); }
    void Expanded() { InvokeRelations("Expanded"); }
    void AnimationEnded() { InvokeRelations("Complete"); }

    // Each start replaces the three, so a second start does not listen twice.
    Engine::Connection collapsed_;
    Engine::Connection expanded_;
    Engine::Connection animationEnded_;
};

} // namespace BookPlayer::Actions
