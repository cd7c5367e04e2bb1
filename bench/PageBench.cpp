/*
 * Measures frames of a generated book in a headless player. Description writes the book as JSON
 * text, taking the keyframes from Tracks and the vector animation from Animation; Page builds it
 * in a temporary folder, loads it, starts its players and lets it settle. One benchmark then times
 * full frames with drawing, the other compares update times at two page sizes. The parts are tied
 * together by node ids and names written into the text, so a change to one of these must be made
 * wherever it is used.
 */
#include "AllocationCounter.h"
#include "BookBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/TimelineComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "support/HeadlessEngine.h"
#include "support/TempFolder.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <string>

// A book page as the player shows it: one keyframe timeline moving, turning, scaling and fading many picture nodes,
// a vector animation placing a dozen instances a frame, and a particle cloud kept at 2,000. A steady frame must
// allocate nothing. The update (a frame without drawing) must grow with the nodes: ten times the nodes at most
// twelve times the time.
namespace {

constexpr int INSTANCES = 12;
// At the 60 frames a second given in Animation this is 20 seconds of play.
constexpr int ANIMATION_FRAMES = 1200;
constexpr int PARTICLES = 2000;
// Keyframes every ten seconds for ten minutes: the play outlasts any run.
constexpr int KEYFRAMES = 60;
constexpr float KEYFRAME_STEP = 10.0f;

// Returns the members of a JSON object without its outer braces, which Description adds. Keys are
// node ids from 100 up and must match the picture nodes made there.
std::string Tracks(int nodes) {
    std::string tracks;
    for (int node = 0; node < nodes; ++node) {
        // One property's keyframes, swinging between two values: low at 0 s, high at 10 s, low at
        // 20 s. The loop includes its end, so there are 61 keys and the last falls at 600 s.
        const auto keys = [&](float low, float high) {
            std::string list;
            for (int k = 0; k <= KEYFRAMES; ++k)
                list += fmt::format(R"({}["Sine.easeInOut", {:.1f}, {}])", k ? "," : "", k * KEYFRAME_STEP,
                                    k % 2 ? high : low);
            return "[" + list + "]";
        };
        // Spreads the nodes over 20 columns from -10 to 9: node 23 starts at -7.
        const float x = static_cast<float>(node % 20) - 10.0f;
        tracks += fmt::format(R"({}"{}": {{"position.x": {}, "position.y": {}, "rotation.z": {}, "scale.x": {},
                                  "_opacity": {}}})",
                              node ? "," : "", 100 + node, keys(x, x + 1), keys(-5, 5), keys(0, 3.1f), keys(0.5f, 1.5f),
                              keys(0.2f, 1));
    }
    return tracks;
}

std::string Animation() {
    std::string timelines;
    for (int instance = 0; instance < INSTANCES; ++instance) {
        std::string frames;
        // The depth switches between two bands every 120 frames. Instance 3 has depth 15 at frame
        // 0 and 3 at frame 120. Even and odd instances are in opposite bands, and no two instances
        // share a depth at the same frame.
        for (int frame = 0; frame < ANIMATION_FRAMES; ++frame) {
            // Now and then an instance changes its place in the stack.
            frames += fmt::format(R"({}{{"translateX": {}, "rotate0": {:.3f}, "depth": {}}})", frame ? "," : "",
                                  (frame % 100) * 5 + instance * 20, (frame % 30) / 30.0f,
                                  instance + ((frame / 120 + instance) % 2) * INSTANCES);
        }
        timelines += fmt::format("{}[{}]", instance ? "," : "", frames);
    }
    return fmt::format(R"({{"frames": {}, "frameRate": 60, "maxDepth": 0, "characters": [
        {{"id": 7, "width": 100, "height": 100, "pivotX": 10, "timelines": [{}]}}]}})",
                       ANIMATION_FRAMES, timelines);
}

// Ids in use are 1 for the scene, 2 for the camera, 3 for the keyframe timeline, 4 and 5 for the
// extras, 20 to 31 for the instances and 100 up for the pictures. A larger INSTANCES must not
// reach 100.
std::string Description(int nodes, bool full) {
    std::string pictures;
    // Each entry starts with its comma because it follows node 3 in the list; the extras do the
    // same, so the JSON stays valid when they are left out.
    for (int node = 0; node < nodes; ++node)
        pictures += fmt::format(R"(,{{"id": {}, "picture": "dot", "width": 1, "height": 1}})", 100 + node);
    std::string instances;
    // The names run 7, 7_1, 7_2 and so on, built on the character id 7 in Animation.
    for (int instance = 0; instance < INSTANCES; ++instance)
        instances += fmt::format(R"({}{{"id": {}, "name": "{}", "picture": "dot", "width": 2, "height": 2}})",
                                 instance ? "," : "", 20 + instance, instance ? fmt::format("7_{}", instance) : "7");
    // The rate comes to 2000 * 3 / 5 = 1200. Times the mean life time of 2 that is 2400, more than
    // the count of 2000, so the cloud stays full.
    const std::string extras = full ? fmt::format(R"(,
        {{"id": 4, "components": {{"timeline": {{"swf": "anim"}}}}, "nodes": [{}]}},
        {{"id": 5, "components": {{"particles": {{"count": {}, "rate": {}, "life_time": [1.5, 2.5],
            "prewarm": true, "emitter_type": "SphereZone", "sphere_radius": 3, "impulse": 1,
            "life_rotation": [-90, 90], "life_opacity": [0.2, 0.3], "life_color": ["#ffcc44", "#4488ff"],
            "acceleration": [0, -1, 0], "drift": [0.5, 0.5, 0], "life_size": [0.3, 0.6]}}}}}})",
                                                  instances, PARTICLES, PARTICLES * 3 / 5)
                                    : std::string();
    return fmt::format(R"({{
        "pictures": {{"dot": {{"color": "#88aa44", "width": 4, "height": 4, "format": "png"}}}},
        "data": {{"anim": {{"format": "borlzf", "value": {}}}}},
        "project": {{"uuid": "busy-page", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
            {{"id": 3, "components": {{"timeline": {{"timeline": {{{}}}}}}}}} {} {}]}}]}}}})",
                       Animation(), Tracks(nodes), pictures, extras);
}

struct Page {
    Testing::TempFolder folder;
    // Empty when the page did not open; the benchmarks test it before they step.
    std::unique_ptr<Engine::Runtime> runtime;
    BookPlayer::Player* player = nullptr;

    Page(int nodes, bool full, bool graphics) {
        Engine::HeadlessPlatform::Settings settings;
        settings.screenSize = {256, 192};
        settings.graphics = graphics;
        runtime = Testing::StartHeadless(settings);
        if (!runtime) return;
        player = &BookPlayer::PlayerScene::Build(runtime->Scenes().Active());

        std::string error;
        const auto book = folder.Path() / "book";
        if (!BookBuilder::Build(Description(nodes, full), folder.Path(), book, error)) {
            runtime.reset();
            return;
        }
        bool loaded = false;
        player->Load("busy-page", book.string(), [&] { loaded = true; }, [](BookPlayer::Player::Error) {});
        // Loading moves on as the engine steps. The error callback does nothing, so a failed load
        // shows as 600 steps passing without loaded being set.
        for (int i = 0; i < 600 && !loaded; ++i)
            runtime->Step();
        if (!loaded) {
            runtime.reset();
            return;
        }
        // Node 4 exists only in the full page, hence the null check; the same goes for node 5
        // below.
        for (const int id : {3, 4}) {
            if (auto* node = player->project->ReferencedNode(id))
                node->GetObject().GetBehaviour<BookPlayer::Components::TimelineComponent>()->Play(0, nullptr);
        }
        if (auto* node = player->project->ReferencedNode(5)) node->particlesComponent->Play(0, nullptr);
        // Settle: starts, the prewarm, first uploads and the growth of buffers, shader compilation.
        for (int i = 0; i < 60; ++i)
            runtime->Step();
        if (graphics) glFinish();
    }
    ~Page() {
        if (player && player->assetsManager) player->assetsManager->UnloadAll();
        runtime.reset();
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void Frame(bool graphics) const {
        runtime->Step();
        // Waits for the drawing to end, so that its cost falls in the frame that asked for it.
        if (graphics) glFinish();
    }
};

void BM_PlayerPageFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    const Page page(nodes, true, true);
    if (!page.runtime) {
        state.SkipWithError("the page did not open");
        return;
    }
    // Read after the page has settled, so loading and warming up are not counted.
    const auto allocationsBefore = Bench::AllocationCount();
    while (state.KeepRunning())
        page.Frame(true);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    // The node is used without a null check because this page was built full.
    const auto* cloud = page.player->project->ReferencedNode(5)->particlesComponent->particleSystem.Get();
    state.counters["particles"] = cloud ? static_cast<double>(cloud->ParticleCount()) : 0.0;
    state.counters["nodes"] = nodes;
}

// Frames without drawing of a page of n keyframed nodes, then of one of 10 n (one engine runs at a time);
// "ratio" is the larger page's frame time over the smaller one's.
void BM_PlayerPageUpdateScaling(benchmark::State& state) {
    constexpr int FRAMES = 300;
    const int nodes = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    // Times one page and reports a frame's mean time and allocations; the outputs are set only
    // when it returns true. The page is destroyed on return, before the next engine starts. With
    // both flags false it holds just the keyframed nodes.
    const auto timeFrames = [&](int count, double& micros, double& allocations) {
        const Page page(count, false, false);
        if (!page.runtime) return false;
        const auto allocationsBefore = Bench::AllocationCount();
        const auto start = Clock::now();
        for (int i = 0; i < FRAMES; ++i)
            page.Frame(false);
        // 300 frames in 60 ms come to 200 microseconds a frame.
        micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / FRAMES;
        allocations = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / FRAMES;
        return true;
    };
    while (state.KeepRunning()) {
        double small = 0.0;
        double large = 0.0;
        double smallAllocations = 0.0;
        double largeAllocations = 0.0;
        if (!timeFrames(nodes, small, smallAllocations) || !timeFrames(nodes * 10, large, largeAllocations)) {
            state.SkipWithError("the pages did not open");
            return;
        }
        state.counters["small_us"] = small;
        state.counters["large_us"] = large;
        // Growth in step with the nodes gives about 10: 50 and 450 microseconds make 9. The value
        // is reported here, not checked.
        state.counters["ratio"] = large / small;
        // A sum, so zero means that neither page allocated.
        state.counters["allocations"] = smallAllocations + largeAllocations;
    }
}

} // namespace

BENCHMARK(BM_PlayerPageFrame)->Arg(200)->Unit(benchmark::kMillisecond);
// A single iteration, since each pass opens two pages and runs its own 300 frames on both. The
// benchmark's own time includes opening them, so read the counters instead. Argument 200 compares
// 200 nodes with 2,000.
BENCHMARK(BM_PlayerPageUpdateScaling)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
