/*
 * Links one waiting routine to the callbacks that may resume it. Fire wakes the routine and
 * Abandon gives it up once the shared token has gone; whichever comes first clears the waiting id,
 * so the other finds nothing to act on.
 */
#include "engine/core/Signal.h"

#include "engine/core/RoutineRunner.h"

namespace Engine::Detail {

struct SignalState::Keeper {
    std::weak_ptr<SignalState> state;
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;
    explicit Keeper(std::weak_ptr<SignalState> state) : state(std::move(state)) {}
    ~Keeper() {
        if (const auto shared = state.lock()) shared->Abandon();
    }
};

std::shared_ptr<void> SignalState::Token(const std::shared_ptr<SignalState>& self) {
    // Every callback of one signal shares one token, so the wait is given up only when the last of them goes.
    std::shared_ptr<void> token = token_.lock();
    if (!token) {
        token = std::make_shared<Keeper>(self);
        // Kept weakly: a strong reference here would stop the token from ever expiring.
        token_ = token;
    }
    return token;
}

void SignalState::Fire() {
    fired_ = true;
    if (!waiting_) return;
    RoutineRunner* runner = std::exchange(runner_, nullptr);
    runner->Wake(std::exchange(waiting_, {}));
}

void SignalState::Wait(std::coroutine_handle<> waiting) {
    RoutineRunner::SetCurrentLeaf(waiting);
    RoutineRunner::CurrentWait() = RoutineWait{RoutineWait::Kind::Signal};
    runner_ = RoutineRunner::CurrentRunner();
    waiting_ = RoutineRunner::CurrentId();
    // Checked after runner_ and waiting_ are set, because Abandon returns early without a waiting
    // id.
    if (token_.expired()) Abandon();
}

void SignalState::Abandon() {
    if (fired_ || !waiting_) return;
    RoutineRunner* runner = std::exchange(runner_, nullptr);
    runner->Abandon(std::exchange(waiting_, {}));
}

} // namespace Engine::Detail
