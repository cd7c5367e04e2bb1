/*
 * Polls the pointer each frame, as touches when there are some and otherwise as a mouse, and both
 * routes end in TouchDown, TouchMove and TouchUp. Each of these pairs the handling of the held
 * copy with the exit of the same moment. A press or move sets mousePosition before it is passed
 * on, because SpawnPoint reads it. Stopping only clears isActive, so a held copy can still be
 * moved and removed afterwards, while new presses and "MouseUp" are refused.
 */
#include "player/actions/input/ScreenTapAction.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "player/Player.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/components/CameraComponent.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>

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
            // Cleared here, so a finger that begins later in the same list can be taken up in this
            // frame; until then other fingers are ignored.
            fingerId = -1;
            mousePosition = touch.position;
            TouchUp();
        } else if (touch.phase == Engine::TouchPhase::Moved && touch.id == fingerId && instantiatedObject) {
            if (touch.position != mousePosition) {
                mousePosition = touch.position;
                TouchMove();
            }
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
    // On the frame of the press mousePosition already equals the pointer, so no move follows it.
    if (instantiatedObject && Engine::Input::PointerHeld() && Engine::Input::PointerPosition() != mousePosition) {
        mousePosition = Engine::Input::PointerPosition();
        TouchMove();
    }
    if (Engine::Input::PointerReleased()) TouchUp();
}

void ScreenTapAction::TouchDown() {
    // Holds the action alive to the end of the method, since a delivery could drop the last other
    // reference to it.
    const auto self = shared_from_this();
    Spawn("MouseDown");
    InvokeRelations("MouseDown");
}

void ScreenTapAction::TouchMove() {
    const auto self = shared_from_this();
    if (InstantiateAction::InstantiatedObject* held = instantiatedObject.Get(); held && followOnMove) {
        if (const auto point = SpawnPoint()) held->SetPosition(*point);
    }
    // Can make a further copy for a "MouseMove" relation to "Return"; the handle then passes to
    // the new copy, and the former one is left where it is.
    Spawn("MouseMove");
    InvokeRelations("MouseMove");
}

void ScreenTapAction::TouchUp() {
    const auto self = shared_from_this();
    RemoveHeld();
    if (isActive) InvokeRelations("MouseUp");
}

std::optional<glm::vec3> ScreenTapAction::SpawnPoint() const {
    const Scene* owning = scene.Get();
    const Components::CameraComponent* camera = owning ? owning->sceneCamera.Get() : nullptr;
    const Engine::Camera* view = camera ? camera->renderCamera.Get() : nullptr;
    // The scene's own camera comes first; the flip book's ray camera stands in when the scene has
    // none.
    if (!view) {
        const Player* host = player.Get();
        const FlipBook::Book* book = host ? host->flipBook.Get() : nullptr;
        const FlipBook::CameraControl* rig = book ? book->cameraControl.Get() : nullptr;
        view = rig ? rig->rayCamera.Get() : nullptr;
    }
    if (!view) return std::nullopt;
    return view->ScreenToWorldPoint(glm::vec3(mousePosition, SPAWN_DEPTH));
}

std::shared_ptr<InstantiateAction> ScreenTapAction::SpawnerOf(const Relation& relation) const {
    const Project* book = project.Get();
    return book ? std::dynamic_pointer_cast<InstantiateAction>(book->ReferencedAction(relation.actionId)) : nullptr;
}

void ScreenTapAction::Spawn(std::string_view exitPoint) {
    // While a copy is held only "MouseMove" may make another. The first relation to an active
    // spawner wins, and the rest are not looked at.
    if (!relations || (instantiatedObject && exitPoint != "MouseMove")) return;
    for (const Relation& relation : *relations) {
        if (relation.exitPoint != exitPoint || relation.inPoint != "Return") continue;
        const auto spawner = SpawnerOf(relation);
        if (!spawner || !spawner->isActive) continue;
        const auto point = SpawnPoint();
        if (!point) return;
        instantiatedObject = spawner->Instantiate(*point);
        // Worked out for the spawner just used, so a copy follows the finger only if its own maker
        // is also named by "MouseMove" to "Update".
        followOnMove = std::ranges::any_of(*relations, [&](const Relation& other) {
            return other.exitPoint == "MouseMove" && other.inPoint == "Update" && SpawnerOf(other) == spawner;
        });
        return;
    }
}

void ScreenTapAction::RemoveHeld() {
    InstantiateAction::InstantiatedObject* held = instantiatedObject.Get();
    if (!held || !relations) return;
    const auto maker = held->action.lock();
    for (const Relation& relation : *relations) {
        // The test of maker matters: SpawnerOf gives null for other kinds of action, which would
        // otherwise match a maker that has gone.
        if (relation.exitPoint != "MouseUp" || relation.inPoint != "Destroy" || !maker || SpawnerOf(relation) != maker)
            continue;
        instantiatedObject = nullptr;
        held->Remove();
        return;
    }
}

} // namespace BookPlayer::Actions
