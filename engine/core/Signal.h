#pragma once

#include "engine/core/Routine.h"

#include <coroutine>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Engine {

namespace Detail {

// What a signal shares with its callbacks. Main thread only.
class SignalState {
public:
    [[nodiscard]] bool Fired() const { return fired_; }
    // Marks the signal fired and resumes the routine waiting on it, inside this call.
    void Fire();
    // Makes the routine being resumed the one that waits; it ends at once when no callback is left to fire.
    void Wait(std::coroutine_handle<> waiting);
    // Held by every callback of the signal; when the last of them goes without firing, the wait is given up.
    [[nodiscard]] std::shared_ptr<void> Token(const std::shared_ptr<SignalState>& self);

private:
    struct Keeper;
    void Abandon();

    bool fired_ = false;
    RoutineRunner* runner_ = nullptr;
    RoutineId waiting_;
    std::weak_ptr<void> token_;
};

template <typename State>
class SignalBase {
public:
    SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;

    [[nodiscard]] bool Fired() const { return state_->Fired(); }

    bool await_ready() const noexcept { return state_->Fired(); }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { state_->Wait(waiting); }

protected:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <typename T>
struct ValueState : SignalState {
    std::optional<T> value;
};

} // namespace Detail

// The completion of an operation that takes a callback, as a step a routine awaits: the operation gets
// Callback(), the routine co_awaits the signal and goes on with the value the callback was given. A routine that
// reaches the await after the callback has run goes straight on; one that waits resumes inside the callback, at
// the moment the next link of a chain of callbacks would run.
//
// A signal is a local of the routine that awaits it, and it is awaited once. It dies with the routine: once the
// routine has ended, been stopped or lost its owner, its callbacks do nothing. The first call fires; later calls do
// nothing. An operation that drops every copy of the callback without calling it ends the waiting routine, as a
// chain of callbacks ends when its next link is dropped; a signal awaited with no callback left ends it at once.
template <typename T = void>
class Signal : public Detail::SignalBase<Detail::ValueState<T>> {
public:
    [[nodiscard]] std::function<void(T)> Callback() {
        auto& state = this->state_;
        return [weak = std::weak_ptr(state), token = state->Token(state)](T value) {
            const auto shared = weak.lock();
            if (!shared || shared->Fired()) return;
            shared->value.emplace(std::move(value));
            shared->Fire();
        };
    }

    T await_resume() {
        // Only the callback resumes the routine, and it keeps the value first.
        std::optional<T>& value = this->state_->value;
        if (!value) std::abort();
        return std::move(*value);
    }
};

template <>
class Signal<void> : public Detail::SignalBase<Detail::SignalState> {
public:
    [[nodiscard]] std::function<void()> Callback() {
        return [weak = std::weak_ptr(state_), token = state_->Token(state_)] {
            if (const auto shared = weak.lock(); shared && !shared->Fired()) shared->Fire();
        };
    }

    void await_resume() const noexcept {}
};

} // namespace Engine
