#pragma once

#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenHost.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine {
struct AnimationCurve;
}

// A tween: turns the time elapsed since it began into a progress from 0 to 1, shapes it with an ease function and
// applies it. Made unstarted by a factory of Tween, configured by chain setters, then started; it may be started
// again once stopped. Subclasses say what is applied.
//
// Callbacks: onStart once when the tween begins (after any delay), after the first Apply; onUpdate after every Apply
// made by Update or SetProgress; onReverse when a ping-pong turns back; onRepeat when a loop begins a new pass;
// onFinal then onStop whenever it stops; at a natural end onFinal, onStop, onComplete, then onFinal once more.
// A callback may stop, replace itself, or restart its own tween.
class Tween::Base : public std::enable_shared_from_this<Tween::Base> {
public:
    Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base() = default;

    // True while the tween is not running: before Start and once it has stopped.
    bool stop = true;
    // Time stands still while set, the delay included.
    bool paused = false;
    TagList tags;
    // Duration in seconds, never negative.
    float time = 0.5f;
    // Seconds elapsed in the current pass; a pending start delay of d seconds is held as -d.
    float runningTime = 0.0f;
    // Linear progress: 0 at the start of a pass, 1 at its end (the way back of a ping-pong runs from 1 to 0).
    float percentage = 0.0f;
    // The eased progress last applied.
    float easevalue = 0.0f;
    bool loop = false;
    bool pingpong = false;
    TweenTarget target;
    EaseFunction ease;
    bool reverse = false;
    // Advance by the capped unscaled frame time rather than the scaled one.
    bool useRealTime = false;
    Tween::Callback onStart;
    Tween::Callback onComplete;
    Tween::Callback onStop;
    Tween::Callback onFinal;
    Tween::Callback onUpdate;
    Tween::Callback onRepeat;
    Tween::Callback onReverse;

    // The target's engine transform while it lives; none for other targets.
    [[nodiscard]] Engine::Transform* LiveTransform() const { return target.Transform(); }
    [[nodiscard]] bool IsRegistered() const { return registered_; }

    // Captures start values when the tween begins.
    virtual void Init() {}
    // Applies easevalue to whatever the tween drives.
    virtual void Apply() {}
    // Run by Stop before its callbacks.
    virtual void Cancel() {}
    // Restores the defaults for reuse; leaves paused and target as they are.
    virtual void Reset();
    // Appends the tween to the registry.
    virtual void Updateable();
    // Advances one frame.
    virtual void Update();

    std::shared_ptr<Base> Time(float seconds);
    std::shared_ptr<Base> Tags(TagList list);
    std::shared_ptr<Base> Tags(std::vector<std::string> list);
    std::shared_ptr<Base> Target(TweenTarget newTarget);
    std::shared_ptr<Base> Ease(EaseFunction function);
    std::shared_ptr<Base> Ease(EaseType type);
    // The progress read through a curve of the engine's animations, taken at the progress; the tween keeps its
    // own copy of the curve.
    std::shared_ptr<Base> Ease(const Engine::AnimationCurve& curve);
    std::shared_ptr<Base> SetLoop(bool value);
    std::shared_ptr<Base> SetPingPong(bool value);
    std::shared_ptr<Base> Loop();
    std::shared_ptr<Base> PingPong();
    std::shared_ptr<Base> RealTime();
    std::shared_ptr<Base> Once();
    std::shared_ptr<Base> OnStart(Tween::Callback callback);
    std::shared_ptr<Base> OnComplete(Tween::Callback callback);
    std::shared_ptr<Base> OnStop(Tween::Callback callback);
    std::shared_ptr<Base> OnFinal(Tween::Callback callback);
    std::shared_ptr<Base> OnUpdate(Tween::Callback callback);
    std::shared_ptr<Base> OnRepeat(Tween::Callback callback);
    std::shared_ptr<Base> OnReverse(Tween::Callback callback);

    // Registers the tween, once however often it is started, and begins it unless a delay is pending. A tween of
    // duration 0 with no delay completes inside the call.
    std::shared_ptr<Base> Start();
    std::shared_ptr<Base> Start(TweenTarget newTarget);
    std::shared_ptr<Base> Start(TweenTarget newTarget, float delay);
    std::shared_ptr<Base> Start(float delay);
    // Ends the tween: onFinal then onStop, once. It leaves the registry at the next registry update.
    void Stop();
    // Jumps to the end of the current pass (the start on the way back), then stops.
    void Finish();
    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    // Applies the given progress, clamped to [0, 1], without starting or registering the tween.
    void SetProgress(float progress);

    // Gives this tween's target to each of the tweens that has none, then starts it.
    void Callback(std::span<const std::shared_ptr<Base>> tweens);
    static void Callback(std::span<const Tween::Callback> callbacks);
    // Appends item at position count of a growable array whose size is its capacity: a full array doubles, an empty
    // one becomes a one-element array.
    template <typename T>
    static void AddToArray(std::vector<T>& array, int& count, T item) {
        const auto used = static_cast<std::size_t>(std::max(count, 0));
        if (used >= array.size()) array.resize(array.empty() ? 1 : array.size() * 2);
        array[used] = std::move(item);
        count = static_cast<int>(used) + 1;
    }
    template <typename T>
    static void Callback(std::span<const std::function<void(T)>> callbacks, const T& value) {
        for (const auto& callback : callbacks) {
            if (callback) callback(value);
        }
    }

protected:
    template <typename Self>
    std::shared_ptr<Self> Me() {
        return std::static_pointer_cast<Self>(shared_from_this());
    }
    // Runs a callback field; the callback may replace or clear the field, or drop the tween, while it runs.
    template <typename... Args>
    void Run(std::function<void(Args...)>& field, Args... args);
    // Marks that a callback field was set, so that a running callback does not put its old self back.
    void Edited() { ++edits_; }
    // The moment the tween begins, after its delay.
    void Started();
    // The end of a pass: turn back, begin the next pass, or complete.
    void EndPass();
    [[nodiscard]] float Eased(float progress) const;
    std::shared_ptr<Base> Set(Tween::Callback& field, Tween::Callback callback);
    // The frame time this tween advances by, in seconds.
    [[nodiscard]] float FrameTime() const;

private:
    friend class Tween;
    friend class TweenHost;

    bool registered_ = false;
    std::uint32_t edits_ = 0;
};

template <typename... Args>
void Tween::Base::Run(std::function<void(Args...)>& field, Args... args) {
    if (!field) return;
    // Keeps the tween and the callback alive while the callback runs, whatever it does to either.
    const std::shared_ptr<Base> self = weak_from_this().lock();
    std::function<void(Args...)> running = std::move(field);
    field = nullptr;
    const std::uint32_t edits = edits_;
    struct Restore {
        Base& tween;
        std::function<void(Args...)>& field;
        std::function<void(Args...)>& running;
        std::uint32_t edits;
        ~Restore() {
            if (tween.edits_ == edits && !field) field = std::move(running);
        }
    } restore{*this, field, running, edits};
    running(args...);
}

template <typename T>
void Tween::Stop(const Base* except, const TweenTarget& target) {
    if (target.IsNull()) return;
    Each(
        [&](const Base& tween) {
            return &tween != except && !tween.stop && typeid(tween) == typeid(T) && tween.target.Is(target);
        },
        [](Base& tween) { tween.Stop(); });
}

template <typename T>
void Tween::StopKind(const TweenTarget& target) {
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && dynamic_cast<const T*>(&tween) && tween.target.Is(target); },
         [](Base& tween) { tween.Stop(); });
}

template <typename Match, typename Act>
void Tween::Each(Match&& match, Act&& act) {
    TweenHost* host = TweenHost::Current();
    if (!host) return;
    // The count is read again at every step: a tween that a callback registers during the walk is visited too.
    for (int slot = 0; host && slot < host->count_; ++slot) {
        const std::shared_ptr<Base> tween = host->tweens_[static_cast<std::size_t>(slot)];
        if (tween && match(*tween)) act(*tween);
        host = TweenHost::Current();
    }
}
