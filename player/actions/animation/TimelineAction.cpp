/*
 * Plays a node's timeline component with a single tween, which steps whole frames for a vector
 * animation and moves a time in seconds for other data. Start first silences whatever else drives
 * the same component, then builds the tween that fits the data. Looping and ping-pong are left to
 * the tween itself. `isPlaying` is how actions of one scene recognise each other's runs, so it has
 * to change together with the tween.
 */
#include "player/actions/animation/TimelineAction.h"

#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/components/TimelineComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BookPlayer::Actions {

void TimelineAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    loop = ActionData::Flag(data, "loop", false);
    pingPong = ActionData::Flag(data, "pingpong", false);
    fromFrame = std::max(ActionData::Integer(data, "from", 0), 0);
    toFrame = std::max(ActionData::Integer(data, "to", 0), 0);
    // std::clamp hands NaN back unchanged, since both of its comparisons fail, which is why a
    // separate test follows.
    speed = std::clamp(ActionData::Number(data, "speed", 1.0f), MIN_SPEED, MAX_SPEED);
    // NaN reads as the default.
    if (!(speed >= MIN_SPEED)) speed = 1.0f;
}

void TimelineAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    const auto* source = dynamic_cast<const TimelineAction*>(&original);
    if (!source) return;
    loop = source->loop;
    pingPong = source->pingPong;
    fromFrame = source->fromFrame;
    toFrame = source->toFrame;
    speed = source->speed;
    isPlaying = false;
}

void TimelineAction::HaltOthers(const Node& node) {
    const Scene* owner = scene.Get();
    if (!owner) return;
    // A copy: halting fires nothing, but the list must not be walked while anything could change it.
    const auto actions = owner->allSceneActions;
    for (const auto& action : actions) {
        auto* other = dynamic_cast<TimelineAction*>(action.get());
        if (other && other != this && other->isPlaying && other->targetNode.Get() == &node) other->StopPlaying();
    }
}

std::shared_ptr<Tween::TweenValue> TimelineAction::FramesTween(Components::TimelineComponent& component) const {
    // A vector animation without a frame rate has no length to play over.
    if (!(component.FrameRate() > 0.0f)) return nullptr;
    const int from = fromFrame;
    const int to = fromFrame == 0 && toFrame == 0 ? component.FramesCount() - 1 : toFrame;
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    component.SetFrame(from);
    // Both end frames count: 10 to 19 is 10 frames, which at 25 frames a second and speed 2 takes
    // 0.2 seconds.
    const float seconds = (static_cast<float>(std::abs(to - from) + 1) / component.FrameRate()) / speed;
    auto frames = Tween::Value(seconds, 0.0f)->From(from >= to ? 1.0f : 0.0f)->To(from >= to ? 0.0f : 1.0f);
    const Engine::Handle<Components::TimelineComponent> shown(&component);
    frames->OnUpdate([shown, low, high](float value) {
        Components::TimelineComponent* target = shown.Get();
        if (!target) return;
        // For 10 to 19 a value of 0.5 gives frame 15. A value of 1 gives 20, one too many, and the
        // clamp brings it back to 19. A backward range runs the value from 1 down to 0.
        const float frame = std::floor(static_cast<float>(low) + static_cast<float>(high - low + 1) * value);
        target->SetFrame(std::clamp(static_cast<int>(frame), low, high));
    });
    return frames;
}

std::shared_ptr<Tween::TweenValue> TimelineAction::TracksTween(Components::TimelineComponent& component) const {
    const float total = component.TotalTime();
    float from = static_cast<float>(fromFrame);
    float to = static_cast<float>(toFrame);
    if (fromFrame == 0 && toFrame == 0) to = std::ceil(total);
    // Here the range is in seconds, and one written backwards still plays forwards. With a total
    // of 3.4, a range of 1 to 8 becomes 1 to 3.4, and the default range is rounded up to 4 and cut
    // back to 3.4. The inner max keeps the bounds in order for a negative total.
    const float start = std::clamp(std::min(from, to), 0.0f, std::max(total, 0.0f));
    const float end = std::clamp(std::max(from, to), 0.0f, std::max(total, 0.0f));
    component.SetTime(start);
    auto tracks = Tween::Value((end - start) / speed, 0.0f)->From(start)->To(end);
    const Engine::Handle<Components::TimelineComponent> shown(&component);
    tracks->OnUpdate([shown](float value) {
        if (Components::TimelineComponent* target = shown.Get()) target->SetTime(value);
    });
    return tracks;
}

void TimelineAction::Start() {
    StopPlaying();
    Node* node = targetNode.Get();
    auto* component = node ? node->GetObject().GetBehaviour<Components::TimelineComponent>() : nullptr;
    if (component && component->HasData()) {
        // Halting the other actions clears their own state; the stop by tag below then catches
        // timeline tweens on this component from actions outside the scene's list.
        HaltOthers(*node);
        timeline = component;
        Tween::Stop(TweenTarget(component), TIMELINE_TAG);
        const auto run = component->IsSWF() ? FramesTween(*component) : TracksTween(*component);
        if (run) {
            isPlaying = true;
            run->SetPingPong(pingPong)->SetLoop(loop)->Tags(SceneTags({TIMELINE_TAG}))->Target(TweenTarget(component));
            run->OnComplete(Bind(&TimelineAction::Complete));
            if (ScenePaused()) run->Pause();
            // Kept before it starts: a run of no time completes inside its start, and the completion drops it.
            tween = run;
            run->Start();
        }
    }
    // Comes last, so relations of "Start" fire after the run is set up, and they fire even when
    // there was nothing to play.
    BaseAction::Start();
}

void TimelineAction::StopPlaying() {
    BaseAction::StopPlaying();
    isPlaying = false;
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
}

} // namespace BookPlayer::Actions
