#pragma once

#include "player/switch/BaseEffect.h"

namespace BookPlayer::SceneSwitchEffects {

// The 3D book's page turn: a closed book opens at the new page after a moment, an open one turns a page forward
// or back. The figures of 3D scenes lie down before it and stand up after it. Without a book, a new scene or an
// old page to turn from, it shows what the base effect shows.
class Flip3DBookEffect : public BaseEffect {
public:
    // A closed book waits this long before it opens.
    static constexpr float OPEN_DELAY = 0.5f;

    [[nodiscard]] bool ObjectsRevealingRequired() const override { return true; }
    void Process(const Completion& onComplete) override;

private:
    void BaseProcess(const Completion& onComplete);
};

} // namespace BookPlayer::SceneSwitchEffects
