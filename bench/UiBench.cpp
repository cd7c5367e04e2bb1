#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/build/Build.h"
#include "support/HeadlessEngine.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// A screen of 500 images that nothing changes: an overlay canvas scaled from the store's 2732 x 2048 layout onto
// a 256 x 192 offscreen screen, in rows of 25 nine-sliced panels that share one sprite. A steady frame must do no
// layout, rebuild no mesh or material and allocate nothing; the counters say how many of each happened per frame.
// The widget screen makes each panel a control in turn: a button, a toggle with its mark, a slider with its fill
// and handle, a scroll bar with its handle.

namespace {

constexpr glm::ivec2 SCREEN{256, 192};
constexpr int IMAGES = 500;
constexpr int COLUMNS = 25;
constexpr int TEXTURE_SIDE = 16;
constexpr int SETTLE_FRAMES = 12;

// A child graphic that fills its parent less a margin.
Engine::UI::RectTransform& AddPart(Engine::Object& parent, const char* name) {
    auto& object = Engine::Object::Create(name, &parent);
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetSizeDelta({-20, -20});
    object.AddBehaviour<Engine::UI::Image>().SetColor({0.2F, 0.6F, 0.5F, 1});
    return rect;
}

void AddWidget(Engine::Object& panel, int index) {
    switch (index % 4) {
    case 0:
        panel.AddBehaviour<Engine::UI::Button>();
        break;
    case 1: {
        auto& toggle = panel.AddBehaviour<Engine::UI::Toggle>();
        toggle.SetGraphic(AddPart(panel, "mark").GetObject().GetBehaviour<Engine::UI::Image>());
        toggle.SetIsOn(index % 8 == 1);
        break;
    }
    case 2: {
        auto& slider = panel.AddBehaviour<Engine::UI::Slider>();
        slider.SetFillRect(&AddPart(panel, "fill"));
        slider.SetHandleRect(&AddPart(panel, "handle"));
        slider.SetValue(0.4F);
        break;
    }
    default: {
        auto& bar = panel.AddBehaviour<Engine::UI::Scrollbar>();
        bar.SetHandleRect(&AddPart(panel, "handle"));
        bar.SetSize(0.3F);
        bar.SetValue(0.5F);
        break;
    }
    }
}

struct Screen {
    std::unique_ptr<Engine::Runtime> runtime;

    explicit Screen(bool widgets) {
        runtime = Testing::StartHeadless(SCREEN);
        if (!runtime) return;
        Engine::Object::Create("camera").AddBehaviour<Engine::Camera>().SetCullingMask(0);

        auto& root = Engine::Object::Create("canvas");
        root.AddBehaviour<Engine::UI::Canvas>();
        auto& scaler = root.AddBehaviour<Engine::UI::CanvasScaler>();
        scaler.SetMode(Engine::UI::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({2732, 2048});
        scaler.SetMatchWidthOrHeight(1);

        auto texture = Engine::Texture::Create(TEXTURE_SIDE, TEXTURE_SIDE);
        std::vector<std::uint8_t> texels(std::size_t{TEXTURE_SIDE} * TEXTURE_SIDE * 4, 180);
        texture->SetPixels(texels);
        auto sprite = Engine::UI::Sprite::Create(texture, {.border = {4, 4, 4, 4}});
        const int rows = IMAGES / COLUMNS;
        for (int i = 0; i < IMAGES; ++i) {
            auto& object = Engine::Object::Create("panel", &root);
            auto& rect = Engine::UI::RectTransform::Of(object);
            const auto column = static_cast<float>(i % COLUMNS);
            const auto row = static_cast<float>(i / COLUMNS); // NOLINT(bugprone-integer-division): whole rows
            rect.SetAnchors({column / COLUMNS, row / static_cast<float>(rows)},
                            {(column + 1) / COLUMNS, (row + 1) / static_cast<float>(rows)});
            rect.SetSizeDelta({-8, -8});
            auto& image = object.AddBehaviour<Engine::UI::Image>();
            image.SetSprite(sprite);
            image.SetType(Engine::UI::ImageType::Sliced);
            if (widgets) AddWidget(object, i);
        }
        // Settle: starts, first builds and uploads, shader compilation, and the toggles' 0.1 s fades in.
        for (int i = 0; i < SETTLE_FRAMES; ++i)
            runtime->Step();
        glFinish();
    }
};

// Frames of a settled screen, with what each does besides drawing: layouts, mesh and material rebuilds, draw calls
// and heap allocations.
void MeasureStillFrames(benchmark::State& state, Engine::Runtime* runtime) {
    if (!runtime) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto& updater = Engine::UI::CanvasUpdater::Current();
    const auto rebuildsBefore = updater.Rebuilds();
    const auto allocationsBefore = Bench::AllocationCount();
    runtime->GetGraphics()->ResetStats();
    while (state.KeepRunning()) {
        runtime->Step();
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    const auto& rebuilds = updater.Rebuilds();
    const auto& stats = runtime->GetGraphics()->Stats();
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    state.counters["layouts"] = static_cast<double>(rebuilds.layouts - rebuildsBefore.layouts) / frames;
    state.counters["meshes"] = static_cast<double>(rebuilds.meshes - rebuildsBefore.meshes) / frames;
    state.counters["materials"] = static_cast<double>(rebuilds.materials - rebuildsBefore.materials) / frames;
    state.counters["drawCalls"] = static_cast<double>(stats.drawCalls) / frames;
    state.SetItemsProcessed(state.iterations() * IMAGES);
}

void BM_UiStillScreen(benchmark::State& state) {
    const Screen screen(state.range(0) != 0);
    MeasureStillFrames(state, screen.runtime.get());
}

} // namespace

BENCHMARK(BM_UiStillScreen)->ArgName("widgets")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

namespace {

// A screen of 500 widgets made from descriptions (buttons with labels, toggles, sliders and wrapped texts, in a
// grid inside a column), that nothing changes after it settles. A steady frame must do no layout, rebuild no mesh
// and allocate nothing.
struct WidgetScreen {
    static constexpr int KINDS = 4;

    std::unique_ptr<Engine::Runtime> runtime;

    WidgetScreen() {
        runtime = Testing::StartHeadless(SCREEN);
        if (!runtime) return;
        Engine::Object::Create("camera").AddBehaviour<Engine::Camera>().SetCullingMask(0);
        const auto skin = Engine::UI::Skin::Load(runtime->Assets());

        namespace Build = Engine::UI::Build;
        std::vector<Build::Node> widgets;
        for (int i = 0; i < IMAGES; ++i) {
            switch (i % KINDS) {
            case 0:
                widgets.emplace_back(Build::Button{.label = "Читать"});
                break;
            case 1:
                widgets.emplace_back(Build::Toggle{.label = "Музыка", .on = (i % 8) == 1});
                break;
            case 2:
                widgets.emplace_back(Build::Slider{.value = 0.5F});
                break;
            default:
                widgets.emplace_back(Build::Label{.text = "Жил-был ёжик с фонариком."});
                break;
            }
        }
        Build::Make(
            nullptr, skin,
            Build::Screen{.children = {Build::Panel{
                              .arrange = Build::Column{.padding = {40, 40, 40, 40}},
                              .children = {Build::Panel{.arrange = Build::Grid{.cell = {100, 90}, .columns = COLUMNS},
                                                        .children = std::move(widgets)}}}}});
        // Settle: starts, layouts, first builds and uploads, shader compilation, toggle groups.
        for (int i = 0; i < 5; ++i)
            runtime->Step();
        glFinish();
    }
};

void BM_UiStillWidgets(benchmark::State& state) {
    const WidgetScreen screen;
    MeasureStillFrames(state, screen.runtime.get());
}

} // namespace

BENCHMARK(BM_UiStillWidgets)->Unit(benchmark::kMillisecond);
