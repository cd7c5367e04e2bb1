#include "player/actions/animation/MoveByPathAction.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/animation/NextFrame.h"
#include "player/components/SplineComponent.h"
#include "player/model/Node.h"

#include <algorithm>

namespace BookPlayer::Actions {
namespace {

constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 DOWN{0.0f, -1.0f, 0.0f};
// The end of an open path: its index of 1 is the first sample again.
constexpr float LAST_INDEX = 0.999f;

} // namespace

void MoveByPathAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    local = ActionData::Flag(data, "local", false);
    loop = ActionData::Flag(data, "loop", false);
    pingpong = ActionData::Flag(data, "pingpong", false);
    flip = ActionData::Flag(data, "flip", false);
}

void MoveByPathAction::Start() {
    StopPlaying();
    const std::uint64_t run = run_;
    BaseAction::Start();
    // A relation of "Start" may have stopped the action again.
    if (run != run_) return;
    if (!initialized) {
        // Without a node there is nothing to turn; its angles are taken at the first start that has one.
        const Node* moved = targetNode.Get();
        if (!moved) return;
        initialRotation = moved->LocalRotation();
        initialized = true;
    }
    playedInLap_ = 0;
    PlayOnSpline(0, false);
}

void MoveByPathAction::NextLap() {
    if (playedInLap_ == 0) return;
    const bool tookTime = time > 0.0f;
    playedInLap_ = 0;
    if (tookTime) {
        PlayOnSpline(0, false);
        return;
    }
    // A lap of no time would otherwise play the next one inside this call, and so on without end.
    const std::uint64_t run = run_;
    Tween::Delay(NEXT_FRAME_WAIT, [self = Bind(&MoveByPathAction::PathEnded), run] { self(run, -1, false); })
        ->Target(TweenTarget(this))
        ->Start();
}

void MoveByPathAction::PlayOnSpline(int index, bool reverse) {
    const int count = static_cast<int>(targetNodes.size());
    if (count == 0) return;
    // The paths are walked in a loop rather than by recursion, so that a long list of paths without splines
    // cannot run the stack down.
    while (true) {
        if (reverse && index < 0) {
            if (loop) {
                NextLap();
            } else {
                Complete();
            }
            return;
        }
        if (!reverse && index >= count) {
            if (pingpong) {
                index = count - 1;
                reverse = true;
                continue;
            }
            if (loop) {
                NextLap();
            } else {
                Complete();
            }
            return;
        }
        const Node* path = targetNodes[static_cast<std::size_t>(index)].Get();
        const auto* spline = path ? path->GetObject().GetBehaviour<Components::SplineComponent>() : nullptr;
        if (spline) break;
        index += reverse ? -1 : 1;
    }
    ++playedInLap_;

    const Engine::Handle<Components::SplineComponent> spline(
        targetNodes[static_cast<std::size_t>(index)]->GetObject().GetBehaviour<Components::SplineComponent>());
    const glm::vec3 reference = flip && reverse ? DOWN : UP;
    const Engine::Handle<Node> moved = targetNode;
    const bool turns = local;
    const glm::vec3 rotation = initialRotation;
    auto along = Tween::Value(time, 0.0f)->From(reverse ? 1.0f : 0.0f)->To(reverse ? 0.0f : 1.0f);
    along->OnUpdate([spline, moved, turns, rotation, reference](float value) {
        const Components::SplineComponent* path = spline.Get();
        Node* node = moved.Get();
        if (!path || !node) return;
        const float position = path->LengthToIndex(std::clamp(value, 0.0f, LAST_INDEX) * path->totalLength);
        node->GetTransform().SetPosition(path->GetPointAt(position));
        if (!turns) return;
        const float heading = Engine::Math::ToEuler(path->GetRotationAt(position, reference)).z;
        node->SetLocalRotation({rotation.x, rotation.y, rotation.z + heading});
    });
    const std::uint64_t run = run_;
    along->OnComplete(
        [ended = Bind(&MoveByPathAction::PathEnded), run, index, reverse] { ended(run, index, reverse); });
    along->Target(TweenTarget(this))->Start();
}

void MoveByPathAction::PathEnded(std::uint64_t run, int index, bool reverse) {
    if (run != run_) return;
    PlayOnSpline(reverse ? index - 1 : index + 1, reverse);
}

void MoveByPathAction::StopPlaying() {
    BaseAction::StopPlaying();
    ++run_;
    Tween::Stop(TweenTarget(this));
}

} // namespace BookPlayer::Actions
