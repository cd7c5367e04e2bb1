#pragma once

#include <concepts>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

class Behaviour;
class RoutineRunner;
template <typename T>
class Signal;

// What a routine may wait for. Seconds count scaled game time, RealSeconds unscaled time.
struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    float value;
};
struct RealSeconds {
    float value;
};
// Resumes in the first update phase in which the condition holds; checked once per frame.
struct Until {
    std::function<bool()> condition;
};

template <typename T>
concept Completable = requires(const T& operation) {
    { operation.IsDone() } -> std::convertible_to<bool>;
};

// A resumable step: a C++ coroutine that a behaviour starts and owns. It runs until its first wait inside the
// call that starts it, then one step at a time in the frame phase its wait belongs to. Stopping the routine, or
// disabling, deactivating or destroying its owner, destroys the coroutine frame, whatever it was waiting for. A routine
// may await another routine, which runs to its end before the caller goes on, any shared operation that has
// IsDone() (a scene load, a web request), and the Signal of an operation that takes a callback.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] bool Done() const { return !handle_ || handle_.done(); }

    // Awaiting a routine runs it as a nested step of the caller.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineRunner;
    void Reset() {
        if (handle_) std::exchange(handle_, nullptr).destroy();
    }
    Handle handle_;
};

// How a suspended routine waits; filled in by the awaiters below, read by the runner.
struct RoutineWait {
    // A routine waiting on a signal is resumed by the signal's callback, never by a frame phase.
    enum class Kind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Condition, Signal };
    Kind kind = Kind::None;
    double until = 0.0;
    std::function<bool()> condition;
};

struct Routine::promise_type {
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
        RoutineWait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept;
        void await_resume() const noexcept {}
    };

    WaitAwaiter await_transform(NextFrame) { return {RoutineWait{RoutineWait::Kind::NextFrame}}; }
    WaitAwaiter await_transform(EndOfFrame) { return {RoutineWait{RoutineWait::Kind::EndOfFrame}}; }
    WaitAwaiter await_transform(Seconds wait);
    WaitAwaiter await_transform(RealSeconds wait);
    WaitAwaiter await_transform(Until wait) {
        return {RoutineWait{RoutineWait::Kind::Condition, 0.0, std::move(wait.condition)}};
    }
    Routine&& await_transform(Routine&& routine) { return std::move(routine); }
    template <typename T>
    Signal<T>& await_transform(Signal<T>& signal) {
        return signal;
    }
    template <Completable T>
    WaitAwaiter await_transform(std::shared_ptr<T> operation) {
        return await_transform(Until{[operation = std::move(operation)] { return operation->IsDone(); }});
    }
};

// Identifies a started routine so that its owner can stop it.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

} // namespace Engine
