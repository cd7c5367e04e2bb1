/*
 * Animates the position, rotation or scale of a set of nodes with one tween per target.
 * SetupTweens captures the starting values and builds the tweens, either for Start or for a caller
 * that drives them itself. Start replaces tweens left from before, lets one tween report for the
 * whole run and then starts them all. The captured values serve offsets, the reset on each repeat
 * and the optional reset on stop.
 */
#include "player/actions/transform/TransformAction.h"

#include "engine/core/Transform.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/TapAction.h"
#include "player/actions/transform/EaseNames.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"
#include "player/render/RenderOrderManager.h"
#include "player/tween/TweenRotate.h"

#include <algorithm>

namespace BookPlayer::Actions {
void TransformAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    transformType = ActionData::Text(data, "transform_type");
    loop = ActionData::Flag(data, "loop", false);
    pingPong = ActionData::Flag(data, "ping_pong", false);
    isLocal = ActionData::Flag(data, "is_local", true);
    isOffset = ActionData::Flag(data, "is_offset", false);
    resetOnStop = ActionData::Flag(data, "reset_on_stop", false);
    easeType = EaseFromEntry(data);
    targetVector = ActionData::Vector(data, "target_vector", glm::vec3(0.0f));
    // The data holds radians while the rotation works in degrees, so 1.5708 becomes about 90.
    if (transformType == "rotation") targetVector *= ActionData::RADIANS_TO_DEGREES;
}

void TransformAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    const auto* source = dynamic_cast<const TransformAction*>(&original);
    if (!source) return;
    transformType = source->transformType;
    loop = source->loop;
    pingPong = source->pingPong;
    isLocal = source->isLocal;
    isOffset = source->isOffset;
    resetOnStop = source->resetOnStop;
    easeType = source->easeType;
    targetVector = source->targetVector;
}

TransformAction::Property TransformAction::Animated() const {
    if (transformType == "position") return Property::Position;
    if (transformType == "rotation") return Property::Rotation;
    if (transformType == "scale") return Property::Scale;
    return Property::None;
}

std::optional<std::vector<std::shared_ptr<Tween::Base>>> TransformAction::SetupTweens() {
    if (tweens) return tweens;
    // Checked before anything is stored, so a refused call leaves the action not set up and a
    // later one can try again. The loops below rely on it when they dereference the targets.
    if (std::ranges::any_of(targetNodes, [](const Engine::Handle<Node>& node) { return !node; })) return std::nullopt;
    // One empty slot per target from the start, so indexes match the target list even when the
    // property is unknown.
    auto& made = tweens.emplace(targetNodes.size());
    const Property property = Animated();
    if (property == Property::None) return tweens;
    auto& captured = initialVector.emplace();
    for (const auto& target : targetNodes) {
        const Engine::Transform& transform = target->GetTransform();
        captured.push_back(property == Property::Rotation   ? target->LocalRotation()
                           : property == Property::Position ? transform.LocalPosition()
                                                            : transform.LocalScale());
    }
    for (std::size_t i = 0; i < targetNodes.size(); ++i) {
        Node& node = *targetNodes[i];
        // A bounce of the tap ends at its own rest first, so that its end does not undo this scale.
        if (property == Property::Scale) Tween::Finish(TweenTarget(&node), TapAction::BOUNCE_TAG);
        // With a target vector of (5, 0, 0), a node captured at (10, 0, 0) ends at (15, 0, 0) as
        // an offset and at (5, 0, 0) otherwise.
        made[i] = MakeTween(node, property, isOffset ? targetVector + captured[i] : targetVector);
    }
    return tweens;
}

std::shared_ptr<Tween::Base> TransformAction::MakeTween(Node& node, Property property, glm::vec3 end) {
    std::shared_ptr<Tween::TweenVector3> made;
    switch (property) {
    case Property::Position: {
        made = Tween::Move(TweenTarget(&node), time, 0.0f)->SetLocal(isLocal);
        const Player* owner = player.Get();
        if (node.meshComponent && owner && owner->renderOrderManager) {
            // Handles rather than pointers, since the node or the manager may go while the tween
            // runs.
            made->OnUpdate([orders = owner->renderOrderManager, moved = Engine::Handle<Node>(&node)] {
                if (orders && moved) orders->UpdateHierarchy(*moved);
            });
        }
        break;
    }
    case Property::Rotation:
        made = TweenRotate::Rotate(node, time, 0.0f)->DisableAngleFixing();
        made->From(node.LocalRotation());
        break;
    case Property::Scale:
        made = Tween::Scale(TweenTarget(&node), time, 0.0f);
        break;
    case Property::None:
        return nullptr;
    }
    made->To(end);
    made->SetLoop(loop)->SetPingPong(pingPong)->Ease(easeType)->Time(time)->Tags(SceneTags({TRANSFORM_TAG}));
    if (ScenePaused()) made->Pause();
    return made;
}

void TransformAction::Start() {
    if (targetNodes.empty() || playing) return;
    // Set before the relations run, so that one which stops the action can clear it and be noticed
    // below.
    playing = true;
    InvokeRelations("Start");
    // A relation may have halted the action again.
    if (!playing) return;
    if (const auto left = std::exchange(tweens, std::nullopt)) {
        for (const auto& tween : *left) {
            if (!tween) continue;
            // Tweens of an earlier run, or made for an influence: their end is not this run's.
            tween->onFinal = nullptr;
            tween->onComplete = nullptr;
            tween->Stop();
        }
    }
    const auto run = SetupTweens();
    if (!run) return;
    // The tweens share one time and ease, so the last one made reports for the whole run. With an
    // unknown property every slot is empty, and the action completes at once.
    const auto last = std::ranges::find_if(run->rbegin(), run->rend(), [](const auto& tween) { return !!tween; });
    if (last == run->rend()) {
        Complete();
        return;
    }
    Tween::Base& ending = **last;
    if (loop) {
        ending.OnRepeat(Bind(&TransformAction::Repeated));
    } else {
        ending.OnFinal(Bind(&TransformAction::RunEnded));
        ending.OnComplete(Bind(&TransformAction::RunCompleted));
    }
    if (pingPong) ending.OnReverse(Bind(&TransformAction::Reversed));
    // Started once the callbacks are in place, so that an early end is not missed.
    for (const auto& tween : *run) {
        if (tween) tween->Start();
    }
}

void TransformAction::Repeated() {
    ResetState();
    InvokeRelations("Repeat");
}

void TransformAction::Reversed() {
    InvokeRelations("Reverse");
}

void TransformAction::RunEnded() {
    playing = false;
}

void TransformAction::RunCompleted() {
    // Taken out of the member first, so that whatever the finishing tweens call finds no run here.
    // The reporting tween may end before its siblings, so each is brought to its end before
    // Complete tells others.
    if (const auto run = std::exchange(tweens, std::nullopt)) {
        for (const auto& tween : *run) {
            if (tween) tween->Finish();
        }
    }
    Complete();
}

void TransformAction::ResetState() {
    if (!initialVector) return;
    const Property property = Animated();
    // The smaller count guards against a target list that changed after the capture.
    const std::size_t count = std::min(initialVector->size(), targetNodes.size());
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = targetNodes[i].Get();
        if (!node) {
            if (property == Property::Scale) return;
            continue;
        }
        const glm::vec3 value = (*initialVector)[i];
        if (property == Property::Rotation) {
            node->SetLocalRotation(value);
        } else if (property == Property::Position) {
            node->GetTransform().SetLocalPosition(value);
        } else if (property == Property::Scale) {
            node->GetTransform().SetLocalScale(value);
        }
    }
}

void TransformAction::Stop() {
    // Values captured for a list of another length are not put back, as they may belong to other
    // nodes.
    if (resetOnStop && initialVector && initialVector->size() == targetNodes.size()) ResetState();
    BaseAction::Stop();
}

void TransformAction::StopPlaying() {
    playing = false;
    // Unlike at completion, the tweens are stopped where they are; the next Start captures new
    // starting values and builds new tweens.
    if (const auto run = std::exchange(tweens, std::nullopt)) {
        for (const auto& tween : *run) {
            if (tween) tween->Stop();
        }
    }
}

void TransformAction::ResetAction() {
    BaseAction::ResetAction();
    playing = false;
}

} // namespace BookPlayer::Actions
