#pragma once

#include "engine/core/Runtime.h"

#include <memory>

namespace Engine {

// One instance of T per runtime, made on first use. T is constructed with the runtime. When T has `void RunPhase()`,
// the instance is owned by its listener on the runtime's frame phase T::SERVICE_PHASE and called once per run of
// that phase; otherwise the runtime keeps it. Either way it dies with the runtime: after every scene has been
// unloaded, before the platform goes.
template <typename T>
class RuntimeService {
public:
    [[nodiscard]] static T& Get() {
        Runtime& runtime = Runtime::Current();
        // Asked of every graphic every frame: a look at the count, without taking a share.
        if (owner_ == &runtime && !instance_.expired()) return *raw_;
        auto made = std::make_shared<T>(runtime);
        instance_ = made;
        raw_ = made.get();
        owner_ = &runtime;
        if constexpr (requires { made->RunPhase(); }) {
            runtime.Phase(T::SERVICE_PHASE).Add([made] { made->RunPhase(); });
        } else {
            runtime.Keep(made);
        }
        return *made;
    }
    // Whether the current runtime has made one; lets teardown paths avoid making one just to leave it.
    [[nodiscard]] static bool Exists() {
        return Runtime::Exists() && owner_ == &Runtime::Current() && !instance_.expired();
    }

private:
    static inline std::weak_ptr<T> instance_;
    static inline T* raw_ = nullptr;
    static inline const Runtime* owner_ = nullptr;
};

} // namespace Engine
