#pragma once

#include "engine/core/Runtime.h"

#include <memory>

namespace Engine {

// One instance of T per runtime, made on first use. The instance is owned by its listener on the runtime's frame
// phase T::SERVICE_PHASE, so it dies with the runtime's phases: after every scene has been unloaded, before the
// platform goes. T is constructed with the runtime and has `void RunPhase()`, called once per run of that phase.
template <typename T>
class RuntimeService {
public:
    [[nodiscard]] static T& Get() {
        Runtime& runtime = Runtime::Current();
        if (auto alive = instance_.lock(); alive && owner_ == &runtime) return *alive;
        auto made = std::make_shared<T>(runtime);
        instance_ = made;
        owner_ = &runtime;
        runtime.Phase(T::SERVICE_PHASE).Add([made] { made->RunPhase(); });
        return *made;
    }
    // Whether the current runtime has made one; lets teardown paths avoid making one just to leave it.
    [[nodiscard]] static bool Exists() {
        return Runtime::Exists() && owner_ == &Runtime::Current() && !instance_.expired();
    }

private:
    static inline std::weak_ptr<T> instance_;
    static inline const Runtime* owner_ = nullptr;
};

} // namespace Engine
