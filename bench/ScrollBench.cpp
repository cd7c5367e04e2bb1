/*
 * Builds a synthetic scrolling screen on a headless engine, then times frames in which nothing is
 * changed and reports how much work each one still did. Screen's constructor starts the runtime,
 * hangs the three parts under one canvas and steps frames until they settle. The benchmark then
 * steps that same runtime, and its counters are totals read after the loop minus totals read
 * before it, divided by the frames run. Settling must therefore come before the first reading, or
 * start-up work would be counted as cost at rest.
 */
#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/layout/SpringVerticalLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/scroll/ScrollRectDots.h"
#include "support/HeadlessEngine.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <memory>

// A store-like screen at rest: a list of 250 rows in a spring column, a page view of 5 pages with page dots under
// it, and an animated grid of 240 covers: about 500 widgets, with every scroll view, spring and paging step running
// each frame. Nothing moves, so a frame must do no layout, rebuild no mesh and allocate nothing.

namespace {

constexpr glm::ivec2 SCREEN{256, 192};
constexpr int ROWS = 250;
constexpr int PAGES = 5;
constexpr int COVERS = 240;
constexpr int SETTLE_FRAMES = 30;

Engine::UI::RectTransform& Place(Engine::Object& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                 glm::vec2 size) {
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    return rect;
}

Engine::Object& Panel(const char* name, Engine::Object& parent) {
    auto& object = Engine::Object::Create(name, &parent);
    object.AddBehaviour<Engine::UI::Image>().SetColor({0.5F, 0.6F, 0.7F, 1.0F});
    return object;
}

// contentPivot serves as both anchors and the pivot, so the content hangs from that point of the
// view: {0.5, 1} is its top centre, {0, 0.5} the middle of its left edge.
CustomScrollRect& View(Engine::Object& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 contentSize,
                       glm::vec2 contentPivot) {
    auto& view = Panel("view", parent);
    Place(view, anchorMin, anchorMax, {0.5F, 0.5F}, {0, 0});
    auto& content = Panel("content", view);
    auto& scroll = view.AddBehaviour<CustomScrollRect>();
    scroll.SetContent(&Place(content, contentPivot, contentPivot, contentPivot, contentSize));
    return scroll;
}

struct Screen {
    // Null when the engine did not start. The constructor then returns with no objects made, so
    // test this before using the screen.
    std::unique_ptr<Engine::Runtime> runtime;

    Screen() {
        runtime = Testing::StartHeadless(SCREEN);
        if (!runtime) return;
        Engine::Object::Create("camera").AddBehaviour<Engine::Camera>().SetCullingMask(0);
        auto& root = Engine::Object::Create("canvas");
        root.AddBehaviour<Engine::UI::Canvas>();
        MakeList(root);
        MakePages(root);
        MakeShelf(root);
        // Settle: first layouts, the shelf's first slide (a quarter second), shader compilation.
        for (int i = 0; i < SETTLE_FRAMES; ++i)
            runtime->Step();
        // Waits for the GL work already queued, so that the first timed frame does not pay for it.
        glFinish();
    }

    static void MakeList(Engine::Object& root) {
        auto& list = View(root, {0, 0}, {0.3F, 1}, {0, ROWS * 20.0F}, {0.5F, 1});
        list.SetHorizontal(false);
        // The column is a child of the view, beside the content and not inside it, so the group
        // has to be given both the content and the scroll view.
        auto& column = Engine::Object::Create("rows", &list.GetObject());
        Place(column, {0, 1}, {1, 1}, {0.5F, 1}, {0, ROWS * 20.0F});
        auto& group = column.AddBehaviour<SpringVerticalLayoutGroup>();
        // The rows ask for 250 * 18 = 4500 units in a column of 5000; expansion would share the
        // spare 500 out among them.
        group.SetChildForceExpandHeight(false);
        group.SetContents(list.Content());
        group.SetScrollRect(&list);
        for (int i = 0; i < ROWS; ++i)
            Panel("row", column).AddBehaviour<Engine::UI::LayoutElement>().SetPreferredHeight(18);
    }

    static void MakePages(Engine::Object& root) {
        auto& pages = View(root, {0.3F, 0.6F}, {1, 1}, {PAGES * 180.0F, 70}, {0, 0.5F});
        pages.SetVertical(false);
        pages.SetCenterOnChild(true);
        for (int i = 0; i < PAGES; ++i) {
            auto& page = Panel("page", pages.Content()->GetObject());
            // Positions are page centres measured from the content's left edge: 90, 270, up to
            // 810, so the last page ends at 900, exactly the content's width.
            Place(page, {0, 0.5F}, {0, 0.5F}, {0.5F, 0.5F}, {180, 70})
                .SetAnchoredPosition({90.0F + (180.0F * static_cast<float>(i)), 0});
        }
        auto& dots = Engine::Object::Create("dots", &root);
        // Kept inactive until the scroll view and the dot prefab are set, so that the dots first
        // become active with both in place.
        dots.SetActive(false);
        auto& dot = Panel("dot", dots);
        Place(dot, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {6, 6});
        dot.SetActive(false);
        auto& pageDots = dots.AddBehaviour<ScrollRectDots>();
        pageDots.SetScrollRect(&pages);
        pageDots.SetDotPrefab(&dot);
        dots.SetActive(true);
    }

    // The covers get no position here: the grid gives them cells of 10 by 10 and slides them
    // there, which the settle frames must outlast.
    static void MakeShelf(Engine::Object& root) {
        auto& shelf = Engine::Object::Create("shelf", &root);
        Place(shelf, {0.3F, 0}, {1, 0.6F}, {0.5F, 0.5F}, {0, 0});
        auto& grid = shelf.AddBehaviour<AnimatedGridLayoutGroup>();
        grid.SetCellSize({10, 10});
        grid.SetAnimate(true);
        for (int i = 0; i < COVERS; ++i)
            Panel("cover", shelf);
    }
};

void BM_ScrollScreenAtRest(benchmark::State& state) {
    Screen screen;
    if (!screen.runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto& updater = Engine::UI::CanvasUpdater::Current();
    // A copy, because plain auto drops a reference; a reference could follow the running totals
    // and make the differences zero.
    const auto before = updater.Rebuilds();
    const auto allocationsBefore = Bench::AllocationCount();
    while (state.KeepRunning()) {
        screen.runtime->Step();
        // Makes the measured time include the GL work of the frame, not just its submission.
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    const auto& rebuilds = updater.Rebuilds();
    // Must stay the first counter written: a new counter name adds a map entry, which allocates.
    // The right side is evaluated before this entry is made, so it is not counted either.
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    // An average, so a rare rebuild shows as a fraction: one layout in 200 frames gives 0.005.
    state.counters["layouts"] = static_cast<double>(rebuilds.layouts - before.layouts) / frames;
    state.counters["meshes"] = static_cast<double>(rebuilds.meshes - before.meshes) / frames;
    state.counters["materials"] = static_cast<double>(rebuilds.materials - before.materials) / frames;
}

} // namespace

BENCHMARK(BM_ScrollScreenAtRest)->Unit(benchmark::kMillisecond);
