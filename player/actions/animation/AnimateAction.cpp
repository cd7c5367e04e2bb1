/*
 * Shows frames of a node's frame animation in one of three ways that Start picks from: a step of a
 * sequence, a random frame, or a tweened run. The first two complete inside Start. A run is a
 * tween made by Animate; its end goes to RunEnded, which completes the action or calls Animate
 * again for the next lap. They all reach the component through one handle, so a component that
 * goes away midway turns later calls into no-ops.
 */
#include "player/actions/animation/AnimateAction.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/animation/NextFrame.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BookPlayer::Actions {

void AnimateAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    loop = ActionData::Flag(data, "loop", false);
    pingPong = ActionData::Flag(data, "pingpong", false);
    isRandom = ActionData::Flag(data, "random", false);
    isSequence = ActionData::Flag(data, "sequence", false);
    interval = ActionData::Number(data, "interval", 0.1f);
    fromFrame = std::max(ActionData::Integer(data, "from", 1), 1);
    toFrame = std::max(ActionData::Integer(data, "to", 1), 1);
}

void AnimateAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    const auto* source = dynamic_cast<const AnimateAction*>(&original);
    if (!source) return;
    loop = source->loop;
    pingPong = source->pingPong;
    isRandom = source->isRandom;
    isSequence = source->isSequence;
    interval = source->interval;
    fromFrame = source->fromFrame;
    toFrame = source->toFrame;
}

void AnimateAction::Show(int index) {
    if (Components::FrameAnimationComponent* component = animation.Get()) component->SetCurrentFrame(index);
}

void AnimateAction::Start() {
    StopPlaying();
    BaseAction::Start();
    // A relation of "Start" may have taken the node away.
    Node* node = targetNode.Get();
    Components::FrameAnimationComponent* component = node ? node->frameAnimationComponent.Get() : nullptr;
    if (!component) return;
    animation = component;
    const int frames = component->TotalFrames();
    // The clamp is written back to the fields: 3 to 9 on a 5-frame animation becomes 3 to 5 and
    // stays so for later starts.
    fromFrame = std::min(fromFrame, frames);
    toFrame = std::min(toFrame, frames);
    if (frames <= 1) {
        Complete();
        return;
    }
    if (isSequence) {
        NextSequence();
        Complete();
        return;
    }
    if (isRandom) {
        Engine::Random& random = Engine::Runtime::Current().GetRandom();
        if (fromFrame == 1 && toFrame == 1) {
            Show(random.Range(0, frames));
        } else {
            // Either way round: a range written backwards is still the range.
            const int low = std::min(fromFrame, toFrame);
            const int high = std::max(fromFrame, toFrame);
            // Range leaves out its upper bound: for frames 3 to 5 it draws 3, 4 or 5, shown as
            // index 2, 3 or 4.
            Show(random.Range(low, high + 1) - 1);
        }
        Complete();
        return;
    }
    Animate(0.0f);
}

void AnimateAction::Animate(float wait) {
    Components::FrameAnimationComponent* component = animation.Get();
    if (!component) return;
    const int frames = component->TotalFrames();
    const int from = fromFrame == 1 && toFrame == 1 ? 1 : fromFrame;
    const int to = fromFrame == 1 && toFrame == 1 ? frames : toFrame;
    Show(from - 1);
    const float seconds = time * static_cast<float>(std::abs(to - from));
    // A lap of no time, with no wait before it, waits for the next frame: a loop of such laps repeats once a frame
    // rather than without end inside this call.
    if (loop && !(seconds > 0.0f) && !(wait > 0.0f)) wait = NEXT_FRAME_WAIT;
    // The value runs one past the last frame because the update rounds down: for frames 1 to 4 it
    // goes from 1 to 5, which gives frame 4 the stretch from 4 up to 5. The update ignores the
    // exact 5.
    auto run = Tween::Value(seconds, wait)->From(static_cast<float>(from))->To(static_cast<float>(to + 1));
    const Engine::Handle<Components::FrameAnimationComponent> shown(component);
    run->OnUpdate([shown, to](float value) {
        Components::FrameAnimationComponent* target = shown.Get();
        if (!target) return;
        const int count = target->TotalFrames();
        const int number = static_cast<int>(std::floor(value));
        if (number == to + 1 || count <= 0) return;
        // A remainder keeps the sign of its dividend, so count is added before the second one:
        // number 0 of 6 frames gives -1, then 5.
        target->SetCurrentFrame((((number - 1) % count) + count) % count);
    });
    run->SetPingPong(pingPong)->Tags(SceneTags())->Target(TweenTarget(this));
    run->OnStop(Bind(&AnimateAction::SetCompleteFrame));
    run->OnComplete(Bind(&AnimateAction::RunEnded));
    if (ScenePaused()) run->Pause();
    // Kept before it starts: a run of no time ends inside its start.
    animationTween = run;
    run->Start();
}

// Also runs when the tween is stopped early. For 2 to 6 a plain run rests on index 5 and a
// ping-pong on index 1, while the whole-animation range of 1 to 1 rests on the first frame.
void AnimateAction::SetCompleteFrame() {
    if (toFrame < 2) {
        Show(0);
    } else {
        Show((pingPong ? fromFrame : toFrame) - 1);
    }
}

// A loop holds its first frame for the interval and does not call Complete. With neither a frame
// time nor an interval it logs an error and plays no further lap.
void AnimateAction::RunEnded() {
    if (!animation) return;
    if (!loop) {
        SetCompleteFrame();
        Complete();
        return;
    }
    Show(fromFrame - 1);
    if (time > 0.0f || interval > 0.0f) {
        Animate(interval);
        return;
    }
    Engine::Log::Error("Invalid timing for animate action");
}

// Steps on from the frame the component shows now, entering at `from` when that lies outside the
// range. For 2 to 4 the indexes go 1, 2, 3; then a loop returns to 1, a ping-pong turns back to 2
// and a plain sequence stays at 3.
void AnimateAction::NextSequence() {
    Components::FrameAnimationComponent* component = animation.Get();
    if (!component) return;
    if (fromFrame == 1 && toFrame == 1) toFrame = component->TotalFrames();
    // Two rounds at most: a ping-pong that turns at an end takes its step the other way.
    for (int round = 0; round < 2; ++round) {
        const int low = std::min(fromFrame, toFrame) - 1;
        const int high = std::max(fromFrame, toFrame) - 1;
        const int current = component->CurrentFrame();
        if (current < low || current > high) {
            Show(fromFrame - 1);
            return;
        }
        if (low == high) return;
        const bool forward = (toFrame > fromFrame) != reversed;
        if (forward ? current < high : current > low) {
            Show(forward ? current + 1 : current - 1);
            return;
        }
        if (loop && !pingPong) {
            Show(low);
            return;
        }
        if (loop && pingPong) {
            reversed = !reversed;
            continue;
        }
        if (pingPong && !reversed) {
            reversed = true;
            continue;
        }
        return;
    }
}

void AnimateAction::Stop() {
    BaseAction::Stop();
    Show(0);
}

void AnimateAction::StopPlaying() {
    BaseAction::StopPlaying();
    // The field is emptied before Stop, so code called from the tween's callback does not find the
    // old run still in place.
    if (const auto running = std::exchange(animationTween, nullptr)) running->Stop();
}

void AnimateAction::ResetAction() {
    BaseAction::ResetAction();
    reversed = false;
}

} // namespace BookPlayer::Actions
