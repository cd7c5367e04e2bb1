#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "foundation/tween/Tweens.h"
#include "support/HeadlessEngine.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int TweensPerObject = 4;

// A headless engine running `count` endless tweens of every kind that drives something: moves, turns and scales of
// their own objects, and values handed to a callback. Everything is made before the measured frames begin.
class TweenScene {
public:
    explicit TweenScene(int count) {
        const std::uint64_t before = Bench::AllocationCount();
        Engine::Log::SetEchoLevel(Engine::LogType::Warning);
        runtime_ = Testing::StartHeadless(glm::ivec2{16, 16});
        if (!runtime_) return;
        tweens_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count / TweensPerObject; ++i) {
            Engine::Object& object = Engine::Object::Create("tweened");
            const auto spread = static_cast<float>(i % 7);
            tweens_.push_back(Tween::Move(&object, 0.5f + spread * 0.1f, 0.0f)
                                  ->ToX(5.0f)
                                  ->Ease(Tween::EaseType::easeInOutBack)
                                  ->PingPong()
                                  ->Loop()
                                  ->Start());
            tweens_.push_back(Tween::Rotate(&object, 0.7f, spread * 0.05f)
                                  ->ToZ(350.0f)
                                  ->Ease(Tween::EaseType::easeOutElastic)
                                  ->Loop()
                                  ->Start());
            tweens_.push_back(Tween::Scale(&object, 0.3f, 0.0f)
                                  ->To(glm::vec3(2.0f))
                                  ->Ease(Tween::EaseType::easeOutBounce)
                                  ->PingPong()
                                  ->Loop()
                                  ->Start());
            tweens_.push_back(Tween::Value(0.4f, 0.0f)
                                  ->From(-1.0f)
                                  ->To(1.0f)
                                  ->OnUpdate([this](float value) { sink_ += value; })
                                  ->Loop()
                                  ->Start());
        }
        // A few frames so that every delay has run out and every lazily made buffer exists.
        for (int frame = 0; frame < 10; ++frame)
            runtime_->Step();
        setupAllocations_ = Bench::AllocationCount() - before;
    }

    [[nodiscard]] bool Started() const { return runtime_ != nullptr; }
    Engine::Runtime& Runtime() { return *runtime_; }
    [[nodiscard]] std::size_t Count() const { return tweens_.size(); }
    // Shows that the counter sees allocations at all: building the scene makes many.
    [[nodiscard]] std::uint64_t SetupAllocations() const { return setupAllocations_; }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
    std::vector<std::shared_ptr<Tween::Base>> tweens_;
    float sink_ = 0.0f;
    std::uint64_t setupAllocations_ = 0;
};

void Report(benchmark::State& state, std::uint64_t allocations, const TweenScene& scene) {
    const std::size_t tweens = scene.Count();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["tweens"] = static_cast<double>(tweens);
    state.counters["allocs/setup"] = static_cast<double>(scene.SetupAllocations());
    state.counters["allocs/frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tweens));
    if (allocations != 0) state.SkipWithError("tweens allocated on the heap in steady state");
}

// Runs step once an iteration over a scene of state.range(0) tweens, counting what it allocates.
template <typename Step>
void Measure(benchmark::State& state, Step step) {
    TweenScene scene(static_cast<int>(state.range(0)));
    if (!scene.Started()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::uint64_t allocations = 0;
    while (state.KeepRunning()) {
        const std::uint64_t before = Bench::AllocationCount();
        step(scene);
        allocations += Bench::AllocationCount() - before;
    }
    Report(state, allocations, scene);
}

// The registry's walk alone: what the tween engine costs per frame.
void TweenRegistryUpdate(benchmark::State& state) {
    Measure(state, [](TweenScene&) { Tween::Update(); });
}

// Whole engine frames with the tweens running in them.
void TweenEngineFrame(benchmark::State& state) {
    Measure(state, [](TweenScene& scene) { scene.Runtime().Step(); });
}

} // namespace

BENCHMARK(TweenRegistryUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenEngineFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
