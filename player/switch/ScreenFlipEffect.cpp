/*
 * Drives the page curl through a scene change by handing each step to a ScreenFlip controller
 * found in the loaded engine scenes. PreProcess looks the controller up and has it prepare for the
 * direction, Process starts the flip after a short pause, and PostProcess lets it finish. The
 * controller is held by a handle and checked at every step, so a change still completes when there
 * is none.
 */
#include "player/switch/ScreenFlipEffect.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "foundation/tween/Tweens.h"
#include "player/components/CameraComponent.h"
#include "player/model/Scene.h"
#include "player/ui/ScreenFlip.h"

namespace BookPlayer::SceneSwitchEffects {
namespace {

// The first match wins, in the order of the loaded scenes and their root objects; null when none
// has the behaviour.
UI::ScreenFlip* FindController() {
    for (const auto& scene : Engine::Runtime::Current().Scenes().Loaded()) {
        for (const auto& root : scene->RootObjects()) {
            if (auto* found = root->GetBehaviourInChildren<UI::ScreenFlip>(true)) return found;
        }
    }
    return nullptr;
}

} // namespace

void ScreenFlipEffect::PreProcess(const Completion& onComplete) {
    // Looked up afresh for each change, since the later steps use what is stored here.
    screenFlip = FindController();
    UI::ScreenFlip* flip = screenFlip.Get();
    if (!flip) {
        BaseEffect::PreProcess(onComplete);
        return;
    }
    const Engine::Handle<ScreenFlipEffect> self(this);
    const auto then = [self, onComplete] {
        if (ScreenFlipEffect* effect = self.Get()) {
            effect->BaseEffect::PreProcess(onComplete);
        } else if (onComplete) {
            onComplete();
        }
    };
    if (direction == SwitchDirection::Forward) {
        flip->PrepareForward(then);
        return;
    }
    // Going back needs the incoming scene's camera; the controller gets null when the scene, its
    // camera component or the render camera is absent.
    const Scene* incoming = newScene.Get();
    const Components::CameraComponent* camera = incoming ? incoming->sceneCamera.Get() : nullptr;
    flip->PrepareBackward(camera ? camera->renderCamera.Get() : nullptr, then);
}

void ScreenFlipEffect::Process(const Completion& onComplete) {
    if (!screenFlip) {
        if (onComplete) onComplete();
        return;
    }
    // The first scene of a book comes without the page sound.
    const bool playSound = static_cast<bool>(oldScene);
    const bool forwards = direction == SwitchDirection::Forward;
    const Engine::Handle<ScreenFlipEffect> self(this);
    // Sound and direction were read before the pause, so the old scene may go during it without
    // changing them; the effect and its controller are looked up again afterwards.
    Tween::Delay(FLIP_DELAY, [self, onComplete, playSound, forwards] {
        ScreenFlipEffect* effect = self.Get();
        UI::ScreenFlip* flip = effect ? effect->screenFlip.Get() : nullptr;
        if (!flip) {
            if (onComplete) onComplete();
            return;
        }
        if (forwards) {
            flip->FlipForward(onComplete, playSound);
        } else {
            flip->FlipBackward(onComplete, playSound);
        }
    })->Start(TweenTarget(this));
}

void ScreenFlipEffect::PostProcess(const Completion& onComplete) {
    if (UI::ScreenFlip* flip = screenFlip.Get()) flip->PostFlip();
    BaseEffect::PostProcess(onComplete);
}

} // namespace BookPlayer::SceneSwitchEffects
