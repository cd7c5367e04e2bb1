/*
 * Passes control between nested routines and the runner. Awaiting a routine stores the caller as
 * its continuation and jumps into it; its end jumps back, or marks the runner's entry finished
 * when nobody awaits it. The recorded leaf moves with each hop, so the next resume enters the
 * innermost routine.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"

#include <exception>

namespace Engine {

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    RoutineRunner::SetCurrentLeaf(handle_);
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle finished) noexcept {
    if (auto caller = finished.promise().continuation) {
        RoutineRunner::SetCurrentLeaf(caller);
        return caller;
    }
    RoutineRunner::FinishCurrent();
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // The exception stops here: the routine still reaches its final suspension, and an
        // awaiting caller goes on as after a normal return.
        throw;
    } catch (const std::exception& error) {
        Log::Exception("routine failed: {}", error.what());
    } catch (...) {
        Log::Exception("routine failed with an unknown exception");
    }
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds wait) {
    // Still a duration here; RoutineRunner::Resume adds the clock to make it a deadline.
    return {RoutineWait{RoutineWait::Kind::Seconds, static_cast<double>(wait.value)}};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds wait) {
    return {RoutineWait{RoutineWait::Kind::RealSeconds, static_cast<double>(wait.value)}};
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<> waiting) noexcept {
    RoutineRunner::SetCurrentLeaf(waiting);
    RoutineRunner::CurrentWait() = std::move(wait);
}

} // namespace Engine
