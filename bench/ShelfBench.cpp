#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/build/Skin.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "store/app/scenes/StoreScreens.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/StoreHost.h"
#include "store/services/StoreServices.h"
#include "store/services/structure/Data.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

// The store's shelf with a catalogue of N books, offline (no covers arrive): how long a whole build of the shelf
// takes, and what a frame costs while the shelf of 500 books scrolls.

namespace {

constexpr glm::ivec2 SCREEN{256, 192};
constexpr int SETTLE_FRAMES = 40;

std::shared_ptr<BookStore::Structure::Data> Catalogue(int count) {
    auto books = std::make_shared<DataTree::List>();
    for (int i = 0; i < count; ++i) {
        auto book = std::make_shared<DataTree::Map>();
        book->Set("key", "book" + std::to_string(i));
        book->Set("title", "Книга номер " + std::to_string(i));
        book->Set("version", 1);
        book->Set("platforms", DataTree::MakeList({"android"}));
        books->emplace_back(book);
    }
    auto language = std::make_shared<DataTree::Map>();
    language->Set("books", books);
    auto locales = std::make_shared<DataTree::Map>();
    locales->Set("ru", language);
    auto catalogue = std::make_shared<DataTree::Map>();
    catalogue->Set("locales", locales);
    const auto bytes = BOR::Encode(DataTree::Value(catalogue));
    auto data = BookStore::Structure::Data::Parse(bytes);
    if (data) data->SetLanguageSuffix("ru");
    return data;
}

struct Store {
    std::unique_ptr<Engine::Runtime> runtime;
    BookStore::Scenes::StoreScene scene;

    explicit Store(int books) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::HeadlessPlatform::Settings settings;
        settings.screenSize = SCREEN;
        auto platform = std::make_unique<Engine::HeadlessPlatform>(settings);
        if (!platform->Open()) return;
        runtime = std::make_unique<Engine::Runtime>(std::move(platform));
        Engine::Localization::Current().SetLanguageAndCode("Russian", "ru", false);
        Engine::Object& services = Engine::Object::Create("StoreServices");
        BookStore::StoreServices::AddTo(services, {});
        BookStore::StoreHost::Instance()->data = Catalogue(books);
        BookStore::Scenes::StoreSceneSettings sceneSettings;
        sceneSettings.windows.consent.accepted = [] { return true; };
        scene = BookStore::Scenes::MakeStoreScene(Engine::UI::Skin::Load(runtime->Assets()), sceneSettings);
        // The start-up chain builds the shelf half a second in; then the first layouts and shader compilation.
        for (int i = 0; i < SETTLE_FRAMES + 60; ++i)
            runtime->Step();
        glFinish();
    }
};

void BM_ShelfBuild(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    if (!store.runtime || !store.scene.shelf) {
        state.SkipWithError("no GL context");
        return;
    }
    while (state.KeepRunning()) {
        // A whole build and the frame that lays it out and takes the old items away.
        store.scene.shelf->CreateBooks();
        store.runtime->Step();
        glFinish();
    }
    state.counters["books"] = static_cast<double>(store.scene.shelf->listBooks.size());
}

void BM_ShelfScroll(benchmark::State& state) {
    Store store(500);
    if (!store.runtime || !store.scene.shelf) {
        state.SkipWithError("no GL context");
        return;
    }
    CustomScrollRect* scroll = store.scene.shelf->booksScrool.Get();
    const auto& updater = Engine::UI::CanvasUpdater::Current();
    const auto before = updater.Rebuilds();
    const auto allocationsBefore = Bench::AllocationCount();
    int frame = 0;
    while (state.KeepRunning()) {
        // Down the shelf and back, a little every frame, as a finger drags it.
        const float t = 0.5F + (0.5F * std::sin(static_cast<float>(frame++) * 0.02F));
        scroll->SetVerticalNormalizedPosition(t);
        store.runtime->Step();
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    const auto& rebuilds = updater.Rebuilds();
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    state.counters["layouts"] = static_cast<double>(rebuilds.layouts - before.layouts) / frames;
    state.counters["meshes"] = static_cast<double>(rebuilds.meshes - before.meshes) / frames;
}

} // namespace

BENCHMARK(BM_ShelfBuild)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShelfScroll)->Unit(benchmark::kMillisecond);
