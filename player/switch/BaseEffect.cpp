#include "player/switch/BaseEffect.h"

#include "player/Player.h"

namespace BookPlayer::SceneSwitchEffects {

void BaseEffect::PreProcess(const Completion& onComplete) {
    if (onComplete) onComplete();
}

void BaseEffect::Process(const Completion& onComplete) {
    if (onComplete) onComplete();
}

void BaseEffect::PostProcess(const Completion& onComplete) {
    if (Player* owner = player.Get()) owner->SetGlobalRaycasterScene(nullptr);
    oldScene = nullptr;
    newScene = nullptr;
    if (onComplete) onComplete();
}

} // namespace BookPlayer::SceneSwitchEffects
