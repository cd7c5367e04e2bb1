#include "player/actions/input/ScreenTapAction.h"

#include "engine/input/Input.h"
#include "player/components/CameraComponent.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void ScreenTapAction::Start() {
    InvokeRelations("Start");
    fingerId = -1;
    isActive = true;
}

void ScreenTapAction::Update() {
    if (Engine::Input::MultiTouch() && !Engine::Input::Touches().empty()) {
        UpdateTouches();
    } else {
        UpdateMouse();
    }
}

bool ScreenTapAction::HudPressed() const {
    const Project* book = project.Get();
    const Scene* hud = book ? book->hudScene.Get() : nullptr;
    const Components::CameraComponent* camera = hud ? hud->sceneCamera.Get() : nullptr;
    return camera && camera->isTouchDown;
}

void ScreenTapAction::UpdateTouches() {
    // A copy: a delivery may run a frame's worth of the graph.
    const std::vector<Engine::Touch> touches = Engine::Input::Touches();
    for (const Engine::Touch& touch : touches) {
        const bool ended = touch.phase == Engine::TouchPhase::Ended || touch.phase == Engine::TouchPhase::Canceled;
        if (ended && touch.id == fingerId) {
            fingerId = -1;
            mousePosition = touch.position;
            TouchUp();
        } else if (touch.phase == Engine::TouchPhase::Began && isActive && fingerId < 0 && !HudPressed()) {
            fingerId = touch.id;
            mousePosition = touch.position;
            TouchDown();
        }
    }
}

void ScreenTapAction::UpdateMouse() {
    if (isActive && Engine::Input::PointerPressed() && !HudPressed()) {
        mousePosition = Engine::Input::PointerPosition();
        TouchDown();
    }
    if (Engine::Input::PointerReleased()) TouchUp();
}

void ScreenTapAction::TouchDown() {
    InvokeRelations("MouseDown");
}

void ScreenTapAction::TouchUp() {
    if (isActive) InvokeRelations("MouseUp");
}

} // namespace BookPlayer::Actions
