/*
 * Takes a tween from its start through an optional delay and one or more passes to its stop. A
 * delay is held as negative elapsed time, which Update counts up to zero before Started captures
 * start values and applies the first one. After that each frame applies the current progress and
 * then advances it, and EndPass turns, repeats or stops the tween. The chain setters go through
 * shared_from_this, so a tween must be owned by a shared pointer before they or Start are called.
 */
#include "foundation/tween/TweenBase.h"

#include "engine/animation/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "foundation/tween/Ease.h"
#include "foundation/tween/TweenHost.h"
#include "foundation/tween/TweenVector3.h"

#include <algorithm>

Tween::Base::Base() : ease(Tween::Ease::easeInOutQuad) {
}

// Runs no callbacks and leaves the registration flag alone, so a tween reset while still in the
// registry keeps its one slot.
void Tween::Base::Reset() {
    stop = true;
    tags = nullptr;
    time = 0.5f;
    runningTime = 0.0f;
    percentage = 0.0f;
    easevalue = 0.0f;
    loop = false;
    pingpong = false;
    ease = Tween::Ease::easeInOutQuad;
    reverse = false;
    useRealTime = false;
    onStart = nullptr;
    onComplete = nullptr;
    onStop = nullptr;
    onFinal = nullptr;
    onUpdate = nullptr;
    onRepeat = nullptr;
    onReverse = nullptr;
    // Without this, a callback that resets its own tween would be put back into its cleared field
    // by Run.
    Edited();
}

void Tween::Base::Updateable() {
    Tween::Register(shared_from_this());
}

float Tween::Base::FrameTime() const {
    return useRealTime ? Tween::RealDeltaTime() : Tween::DeltaTime();
}

// An empty ease function means linear progress.
float Tween::Base::Eased(float progress) const {
    return ease ? ease(progress) : progress;
}

void Tween::Base::Update() {
    if (paused) return;
    const float step = FrameTime();

    if (runningTime < 0.0f) {
        runningTime += step;
        if (runningTime >= 0.0f) {
            // The overshoot is dropped: the tween begins with no time elapsed.
            runningTime = 0.0f;
            Started();
        }
        return;
    }

    // The end is noticed one frame after progress reaches it. With a time of 0.5 and steps of 0.2,
    // three frames apply 0, 0.4 and 0.8 and leave 1.2; the fourth comes here and applies exactly
    // 1.
    if ((!reverse && percentage >= 1.0f) || (reverse && percentage <= 0.0f)) {
        EndPass();
        return;
    }

    // The value applied in a frame is the progress reached at the end of the previous one.
    easevalue = Eased(percentage);
    Apply();
    Run(onUpdate);
    runningTime += step;
    if (time > 0.0f) {
        // With a time of 2 and 0.5 seconds elapsed, progress is 0.25 on the way out and 0.75 on
        // the way back.
        percentage = reverse ? 1.0f - runningTime / time : runningTime / time;
    } else {
        percentage = reverse ? 0.0f : 1.0f;
    }
}

void Tween::Base::EndPass() {
    percentage = Engine::Math::Clamp01(percentage);
    easevalue = Eased(percentage);
    Apply();
    Run(onUpdate);
    runningTime = 0.0f;
    // With both flags set, a cycle is out and back: the way back has reverse set, so it falls
    // through to the loop branch. Without loop it completes there.
    if (pingpong && !reverse) {
        reverse = true;
        Run(onReverse);
    } else if (loop) {
        percentage = 0.0f;
        reverse = false;
        Run(onRepeat);
    } else {
        Stop();
        Run(onComplete);
        Run(onFinal);
    }
}

void Tween::Base::Started() {
    reverse = false;
    percentage = 0.0f;
    // Start values must be captured before the first Apply overwrites them.
    Init();
    if (const auto* vector = dynamic_cast<const TweenVector3*>(this); vector && !target.IsNull())
        Tween::StopConflicts(*vector);
    // A tween of no duration skips its start value; the Update below then finds progress at 1 and
    // ends the pass at once.
    if (time <= 0.0f) percentage = 1.0f;
    easevalue = Eased(percentage);
    Apply();
    Run(onStart);
    if (time <= 0.0f) Update();
}

std::shared_ptr<Tween::Base> Tween::Base::Start() {
    std::shared_ptr<Base> self = shared_from_this();
    if (!TweenHost::Ensure()) {
        Engine::Log::Error("a tween was started with no engine running");
        return self;
    }
    // Cleared before Started, because a tween of no duration may already stop inside that call and
    // must stay stopped.
    stop = false;
    if (runningTime >= 0.0f) Started();
    // A tween still registered (running, or stopped in this frame and not yet dropped) keeps its one slot.
    if (!registered_) Updateable();
    return self;
}

std::shared_ptr<Tween::Base> Tween::Base::Start(TweenTarget newTarget) {
    target = std::move(newTarget);
    return Start();
}

std::shared_ptr<Tween::Base> Tween::Base::Start(TweenTarget newTarget, float delay) {
    target = std::move(newTarget);
    runningTime = -std::max(delay, 0.0f);
    return Start();
}

std::shared_ptr<Tween::Base> Tween::Base::Start(float delay) {
    runningTime = -std::max(delay, 0.0f);
    return Start();
}

void Tween::Base::Stop() {
    // Comes before the check, so Cancel runs even on a stopped tween and overrides must tolerate
    // repeated calls.
    Cancel();
    if (stop) return;
    // Marked first, so that a callback that stops the tween again runs nothing twice, and one that restarts it
    // is not undone when it returns.
    stop = true;
    Run(onFinal);
    Run(onStop);
}

void Tween::Base::Finish() {
    if (stop) return;
    percentage = reverse ? 0.0f : 1.0f;
    Update();
    // Ends a tween that EndPass turned back or looped. If it has already completed, stop is set
    // and no callback runs again.
    Stop();
}

void Tween::Base::SetProgress(float progress) {
    reverse = false;
    runningTime = 0.0f;
    percentage = Engine::Math::Clamp01(progress);
    easevalue = Eased(percentage);
    Apply();
    Run(onUpdate);
}

void Tween::Base::Callback(std::span<const std::shared_ptr<Base>> tweens) {
    for (const auto& tween : tweens) {
        if (!tween) continue;
        // The target given here stays on the tween for later starts.
        if (tween->target.IsNull()) tween->target = target;
        tween->Start();
    }
}

void Tween::Base::Callback(std::span<const Tween::Callback> callbacks) {
    for (const auto& callback : callbacks) {
        if (callback) callback();
    }
}

std::shared_ptr<Tween::Base> Tween::Base::Time(float seconds) {
    // Elapsed seconds are kept, so changing the time mid-pass rescales progress: 1 second into 2
    // is half way, but into 4 only a quarter.
    time = std::max(seconds, 0.0f);
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Tags(TagList list) {
    tags = std::move(list);
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Tags(std::vector<std::string> list) {
    tags = std::make_shared<const std::vector<std::string>>(std::move(list));
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Target(TweenTarget newTarget) {
    target = std::move(newTarget);
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Ease(EaseFunction function) {
    ease = std::move(function);
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Ease(EaseType type) {
    ease = Tween::GetEaseFunction(type);
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Ease(const Engine::AnimationCurve& curve) {
    ease = [curve](float progress) { return curve.Evaluate(progress); };
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::SetLoop(bool value) {
    loop = value;
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::SetPingPong(bool value) {
    pingpong = value;
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Loop() {
    return SetLoop(true);
}

std::shared_ptr<Tween::Base> Tween::Base::PingPong() {
    return SetPingPong(true);
}

std::shared_ptr<Tween::Base> Tween::Base::RealTime() {
    useRealTime = true;
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Once() {
    // A tween already on its way back still finishes that way, then completes at progress 0.
    loop = false;
    pingpong = false;
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::Set(Tween::Callback& field, Tween::Callback callback) {
    field = std::move(callback);
    // Lets a running callback clear its own field; otherwise Run would find it empty and restore
    // the old callback.
    Edited();
    return shared_from_this();
}

std::shared_ptr<Tween::Base> Tween::Base::OnStart(Tween::Callback callback) {
    return Set(onStart, std::move(callback));
}

std::shared_ptr<Tween::Base> Tween::Base::OnComplete(Tween::Callback callback) {
    return Set(onComplete, std::move(callback));
}

std::shared_ptr<Tween::Base> Tween::Base::OnStop(Tween::Callback callback) {
    return Set(onStop, std::move(callback));
}

std::shared_ptr<Tween::Base> Tween::Base::OnFinal(Tween::Callback callback) {
    return Set(onFinal, std::move(callback));
}

std::shared_ptr<Tween::Base> Tween::Base::OnUpdate(Tween::Callback callback) {
    return Set(onUpdate, std::move(callback));
}

std::shared_ptr<Tween::Base> Tween::Base::OnRepeat(Tween::Callback callback) {
    return Set(onRepeat, std::move(callback));
}

std::shared_ptr<Tween::Base> Tween::Base::OnReverse(Tween::Callback callback) {
    return Set(onReverse, std::move(callback));
}
