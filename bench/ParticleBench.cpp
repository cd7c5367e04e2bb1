/*
 * Measures the CPU and GPU cost of a steady particle scene, one engine step at a time. Building a
 * Fountain starts the headless runtime, sets up camera and particle system, and steps until the
 * scene has settled. The benchmark then steps that same runtime in its timed loop and reports
 * allocations per frame. Afterwards it finds the system again by its object's name to read how
 * many particles are alive.
 */
#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "support/HeadlessEngine.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <memory>

// Whole engine frames with one particle system kept full: births at the rate that deaths make room, every
// particle turning, growing, changing colour and falling, drawn with the default particle on a 256 x 256 screen.
namespace {

constexpr int SIDE = 256;
constexpr float LIFETIME = 2.0F;

// The runtime stays null when the headless start fails; the constructor then stops early, so
// callers must test it before use.
struct Fountain {
    std::unique_ptr<Engine::Runtime> runtime;

    explicit Fountain(int particles) {
        runtime = Testing::StartHeadless(glm::ivec2{SIDE, SIDE});
        if (!runtime) return;

        auto& camera = Engine::Object::Create("camera").AddBehaviour<Engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1);

        auto& object = Engine::Object::Create("fountain");
        object.GetTransform().SetLocalPosition({0, -0.5F, 5});
        auto& system = object.AddBehaviour<Engine::ParticleSystem>();
        auto& main = system.Settings();
        main.maxParticles = particles;
        main.simulationSpace = Engine::ParticleSpace::World;
        main.startLifetime = Engine::FloatRange(LIFETIME);
        main.startSpeed = {0.5F, 1.5F};
        main.startSize = {0.02F, 0.06F};
        main.startRotation = {0, 360};
        main.prewarm = true;
        main.duration = LIFETIME;
        main.shape = {.type = Engine::ParticleShapeType::Sphere, .radius = 0.1F};
        // Births balance deaths because the lifetime is constant: 2000 particles over 2 seconds
        // gives 1000 births a second, and the population levels out at maxParticles.
        main.emission.rateOverTime = static_cast<float>(particles) / LIFETIME;
        main.rotationOverLife = {.enabled = true, .speed = {-90, 90}};
        main.colorOverLife = {.enabled = true,
                              .gradient =
                                  Engine::ParticleGradient::Fade({1, 0.8F, 0.2F, 1}, {0.3F, 0.5F, 1, 1}, 0.2F, 0.4F)};
        main.sizeOverLife = {.enabled = true, .curve = Engine::ParticleCurve::Linear(0.5F, 1.5F)};
        main.forceOverLife = {.enabled = true, .force = {0, -0.8F, 0}, .space = Engine::ParticleSpace::World};
        auto material = Engine::Material::Create(Engine::Shader::Find("BookPlayer/ParticlesAdditive"));
        material->SetMainTexture(runtime->Assets().Load<Engine::Texture>("Textures/default_particle"));
        system.SetMaterial(material);
        // Settle: starts, the prewarm, first uploads and the growth of the GPU buffers, shader compilation.
        for (int i = 0; i < 30; ++i)
            runtime->Step();
        // Drains the GPU work of the settling frames, which would otherwise be charged to the
        // first timed one.
        glFinish();
    }
};

void BM_ParticleFrame(benchmark::State& state) {
    Fountain fountain(static_cast<int>(state.range(0)));
    if (!fountain.runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    // Read after the fountain is built, so that its setup allocations are not counted.
    const auto allocationsBefore = Bench::AllocationCount();
    while (state.KeepRunning()) {
        fountain.runtime->Step();
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    // The name must match the one given in Fountain, which keeps no pointer to the system.
    const auto* system = Engine::Object::Find("fountain")->GetBehaviour<Engine::ParticleSystem>();
    state.counters["particles"] = static_cast<double>(system->ParticleCount());
    // Counts the requested particles, not the living ones.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ParticleFrame)->Arg(2000)->Unit(benchmark::kMillisecond);
