#include "AllocationCounter.h"
#include "UnitQuad.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "support/HeadlessEngine.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

// Whole engine frames: N objects, each with a textured quad and a behaviour that moves it a little every frame,
// seen by one orthographic camera on a 256 x 256 offscreen screen. Compared with BM_BareGlLoop of the render
// benchmarks, which draws the same 1,000 quads with nothing but GL calls.
namespace {

constexpr int SIDE = 256;
constexpr int TEXTURE_SIDE = 8;

struct Drift : Engine::Behaviour {
    float phase = 0.0f;
    void Update() override {
        phase += 0.001f;
        auto position = GetTransform().LocalPosition();
        position.z = 1.0f + 0.0001f * phase;
        GetTransform().SetLocalPosition(position);
    }
};

struct World {
    std::unique_ptr<Engine::Runtime> runtime;

    explicit World(int objects, bool moving) {
        runtime = Testing::StartHeadless(glm::ivec2{SIDE, SIDE});
        if (!runtime) return;

        auto& camera = Engine::Object::Create("camera").AddBehaviour<Engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1);

        auto quad = Bench::UnitQuad();
        quad->RecalculateBounds();
        auto texture = Engine::Texture::Create(TEXTURE_SIDE, TEXTURE_SIDE);
        std::vector<std::uint8_t> texels(std::size_t{TEXTURE_SIDE} * TEXTURE_SIDE * 4, 200);
        texture->SetPixels(texels);
        auto material = Engine::Material::Create(Engine::Shader::Find("Engine/Unlit"));
        material->SetMainTexture(texture);

        const int columns = 40;
        const int rows = (objects + columns - 1) / columns;
        for (int i = 0; i < objects; ++i) {
            auto& object = Engine::Object::Create("quad");
            const auto column = static_cast<float>(i % columns);
            const auto row = static_cast<float>(i / columns); // NOLINT(bugprone-integer-division): whole rows
            object.GetTransform().SetLocalPosition({-1.0f + 2.0f * column / static_cast<float>(columns),
                                                    -1.0f + 2.0f * row / static_cast<float>(rows), 1.0f});
            object.GetTransform().SetLocalScale({1.8f / columns, 1.8f / static_cast<float>(rows), 1.0f});
            auto& renderer = object.AddBehaviour<Engine::MeshRenderer>();
            renderer.SetMesh(quad);
            renderer.SetMaterial(material);
            if (moving) object.AddBehaviour<Drift>();
        }
        // Settle: starts, first uploads, shader compilation.
        for (int i = 0; i < 3; ++i)
            runtime->Step();
        glFinish();
    }
};

void Frames(benchmark::State& state, bool moving) {
    World world(static_cast<int>(state.range(0)), moving);
    if (!world.runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto allocationsBefore = Bench::AllocationCount();
    while (state.KeepRunning()) {
        world.runtime->Step();
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Still quads: what drawing 1,000 objects costs next to the bare GL loop.
void BM_EngineFrameStill(benchmark::State& state) {
    Frames(state, false);
}
// Moving quads: the engine's per-object cost, at 1,000 and at 10,000 objects.
void BM_EngineFrameMoving(benchmark::State& state) {
    Frames(state, true);
}

} // namespace

BENCHMARK(BM_EngineFrameStill)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameMoving)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
