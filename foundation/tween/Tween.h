#pragma once

#include "foundation/tween/TweenTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The tween registry: every running tween of the app, advanced once per frame by the host (TweenHost), with the
// operations that stop, finish, pause, resume, test and visit tweens by target, by target and tag, or by tags.
// Tweens are shared: the registry holds each while it runs, and callers keep their own pointer to control it later.
// The registry belongs to the host, which lives in the engine's persistent scene, so it dies with the engine.
// Main thread only.
class Tween {
public:
    class Base;
    class TweenDelay;
    class TweenValue;
    class TweenVector3;
    class TweenMove;
    class TweenRotate;
    class TweenScale;
    class Ease;
    // Objects kept for reuse (TweenPool.h): Pool<T> holds objects of one type, Pool<> one stack per runtime type.
    template <typename T = void>
    class Pool;

    // Book data names these members; the values are stored in files.
    enum class EaseType : std::int32_t {
        linear,
        clerp,
        spring,
        easeInQuad,
        easeOutQuad,
        easeInOutQuad,
        easeInCubic,
        easeOutCubic,
        easeInOutCubic,
        easeInQuart,
        easeOutQuart,
        easeInOutQuart,
        easeInQuint,
        easeOutQuint,
        easeInOutQuint,
        easeInSine,
        easeOutSine,
        easeInOutSine,
        easeInExpo,
        easeOutExpo,
        easeInOutExpo,
        easeInCirc,
        easeOutCirc,
        easeInOutCirc,
        easeInBounce,
        easeOutBounce,
        easeInOutBounce,
        easeInBack,
        easeOutBack,
        easeInOutBack,
        easeInElastic,
        easeOutElastic,
        easeInOutElastic,
    };
    static constexpr int EaseTypeCount = 33;

    using EaseFunction = std::function<float(float)>;
    using Callback = std::function<void()>;
    // Tags are shared by the tweens that carry them; a tween without tags never matches a tag operation.
    using TagList = std::shared_ptr<const std::vector<std::string>>;
    using Tag = std::optional<std::string_view>;
    using Visitor = std::function<void(const std::shared_ptr<Base>&)>;

    // Registry slots made when the host is set up; doubled whenever an append finds them full, never shrunk.
    static constexpr std::size_t InitialCapacity = 100;
    // The unscaled frame time that real-time tweens see is capped at this, in seconds.
    static constexpr float MaxRealDeltaTime = 0.1f;

    Tween() = delete;

    // Advances every registered tween by one frame; the host calls it from the engine's update phase.
    static void Update();

    // New, unstarted tweens. Times are in seconds; a negative time becomes 0, a delay is waited before beginning.
    static std::shared_ptr<TweenValue> Value(float time, float delay);
    static std::shared_ptr<TweenMove> Move(TweenTarget target, float time, float delay);
    static std::shared_ptr<TweenRotate> Rotate(TweenTarget target, float time, float delay);
    static std::shared_ptr<TweenScale> Scale(TweenTarget target, float time, float delay);
    // A timer that calls the action when the time has run out.
    static std::shared_ptr<Base> Delay(float time, Callback action);

    // Target operations do nothing for a null target; a null tag means every tween of the target.
    static void Stop(const TweenTarget& target);
    static void Stop(const TweenTarget& target, Tag tag);
    static void Stop(std::span<const std::string> tags);
    static void StopAll();
    static void Finish(const TweenTarget& target);
    static void Finish(const TweenTarget& target, Tag tag);
    static void Pause(const TweenTarget& target);
    static void Pause(const TweenTarget& target, Tag tag);
    static void Pause(std::span<const std::string> tags);
    static void Unpause(const TweenTarget& target);
    static void Unpause(const TweenTarget& target, Tag tag);
    static void Unpause(std::span<const std::string> tags);
    // Visits the target's running tweens, or every running tween for a null target.
    static void Iterate(const TweenTarget& target, const Visitor& visit);
    // Whether any registered tween, stopped ones included, drives the target's engine transform (whatever target it
    // was given) and carries the tag; false for a target with no live transform.
    static bool IsRunning(const TweenTarget& target, Tag tag);
    // Whether any running tween carries one of the tags.
    static bool IsRunning(std::span<const std::string> tags);
    // The registry's slots and, through `count`, how many are in use from slot 0.
    static const std::vector<std::shared_ptr<Base>>& GetTweens(int& count);
    // Stops the target's running tweens of exactly the class T, other than `except`.
    template <typename T>
    static void Stop(const Base* except, const TweenTarget& target);
    // Stops the target's running tweens that are a T or derive from it, and leaves its other tweens running.
    template <typename T>
    static void StopKind(const TweenTarget& target);

    static EaseFunction GetEaseFunction(EaseType type);

    // The frame times copied at the start of the last registry update, in seconds; 0 before the first.
    static float DeltaTime();
    static float RealDeltaTime();

private:
    friend class Base;
    friend class TweenHost;

    struct Walk;
    template <typename Match, typename Act>
    static void Each(Match&& match, Act&& act);
    static void Register(const std::shared_ptr<Base>& tween);
    static void StopConflicts(const TweenVector3& starting);
};
