#include "player/actions/animation/CameraAction.h"

#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/actions/transform/EaseNames.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/components/CameraComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <utility>

namespace BookPlayer::Actions {
namespace {

FlipBook::CameraControl* BookCamera(const Player* owner) {
    return owner && owner->flipBook ? owner->flipBook->cameraControl.Get() : nullptr;
}

} // namespace

void CameraAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    easeType = EaseFromEntry(data);
    targetZoom = ActionData::Number(data, "target_zoom", 1.0f);
    targetVector = ActionData::Vector(data, "target_vector", glm::vec3(0.0f));
    targetRotate = ActionData::Vector(data, "target_rotation", glm::vec3(0.0f));
}

std::shared_ptr<Tween::Base> CameraAction::Tagged(const std::shared_ptr<Tween::Base>& tween) const {
    return tween->Tags(SceneTags({CAMERA_TAG}))->RealTime();
}

std::shared_ptr<Tween::Base> CameraAction::MakeZoom(Node& node) {
    const Engine::Handle<Components::CameraComponent> camera = node.cameraComponent;
    auto zoom = Tween::Value(time, 0.0f)->From(camera->Zoom())->To(targetZoom);
    zoom->OnUpdate([camera](float value) {
        Components::CameraComponent* component = camera.Get();
        if (!component) return;
        // SetZoom applies a changed zoom at once, without its own animation.
        component->SetZoom(value);
        component->UpdatePosition();
    });
    zoom->Target(TweenTarget(&node));
    return Tagged(zoom);
}

std::shared_ptr<Tween::Base> CameraAction::MakeMove(Node& node, bool steersBook) {
    auto move = Tween::Move(TweenTarget(&node), time, 0.0f)->Local()->To(targetVector);
    move->Ease(easeType);
    // The book's camera follows the node after its last step too, not only after the zoom's, which comes first.
    const Engine::Handle<Components::CameraComponent> camera = node.cameraComponent;
    move->OnUpdate([camera] {
        if (Components::CameraComponent* component = camera.Get()) component->UpdatePosition();
    });
    if (steersBook) {
        // The counter is given back once, by whichever end the move meets first; the book may have gone by then.
        Engine::Handle<FlipBook::CameraControl> control(BookCamera(player.Get()));
        move->OnFinal([control, given = false]() mutable {
            if (std::exchange(given, true)) return;
            if (FlipBook::CameraControl* book = control.Get(); book && book->cameraMoving > 0) --book->cameraMoving;
        });
    }
    move->OnComplete(Bind(&CameraAction::Complete));
    return Tagged(move);
}

std::shared_ptr<Tween::Base> CameraAction::MakeRotation(Node& node) {
    const Engine::Handle<Components::CameraComponent> camera = node.cameraComponent;
    auto rotate = Tween::Rotate(TweenTarget(&node), time, 0.0f)->To(-targetRotate);
    rotate->Ease(easeType);
    rotate->OnComplete([camera] {
        if (Components::CameraComponent* component = camera.Get()) component->UpdatePosition();
    });
    return Tagged(rotate);
}

void CameraAction::Start() {
    BaseAction::Start();
    // A relation of "Start" may have taken the node or its camera away.
    Node* node = targetNode.Get();
    Components::CameraComponent* camera = node ? node->cameraComponent.Get() : nullptr;
    if (!camera) return;
    Tween::Stop(TweenTarget(node), CAMERA_TAG);
    FlipBook::CameraControl* book = BookCamera(player.Get());
    const bool steersBook = book && !camera->isOrthographic && !camera->renderCamera;
    if (steersBook) ++book->cameraMoving;

    // All three are kept before any starts: of no time, the move completes inside its start, and that completion
    // stops the others. The move starts last so that the zoom and the turn have taken their last step by then.
    zoomTween = MakeZoom(*node);
    if (!camera->isOrthographic && !camera->renderCamera) rotateTween = MakeRotation(*node);
    moveTween = MakeMove(*node, steersBook);
    const auto zoom = zoomTween;
    const auto rotate = rotateTween;
    const auto move = moveTween;
    const bool paused = ScenePaused();
    for (const auto& tween : {zoom, rotate, move}) {
        if (!tween) continue;
        if (paused) tween->Pause();
        tween->Start();
    }
}

void CameraAction::StopPlaying() {
    BaseAction::StopPlaying();
    for (auto* tween : {&moveTween, &zoomTween, &rotateTween}) {
        if (const auto running = std::exchange(*tween, nullptr)) running->Stop();
    }
}

} // namespace BookPlayer::Actions
