#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/build/Skin.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "local-store/LocalStore.h"
#include "store/app/scenes/StoreScreens.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/StoreHost.h"
#include "store/services/StoreServices.h"
#include "store/services/StoreSettings.h"
#include "store/services/structure/Data.h"
#include "support/HeadlessEngine.h"
#include "support/LoopbackServer.h"
#include "support/StoreCatalogue.h"
#include "support/TempFolder.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The store's shelf with a catalogue of N books: how long a whole build of the shelf takes (offline, no covers
// arrive), and what a frame costs at rest and while the shelf scrolls, with covers of 1024 x 768 from a local store.

namespace {

constexpr glm::ivec2 SCREEN{256, 192};
constexpr glm::ivec2 COVER{1024, 768};
constexpr int SETTLE_FRAMES = 40;
constexpr const char* ACCESS_KEY = "Wd4Kp8Xs2Nq6Lt9B";
constexpr const char* STORE_NAME = "shelf";
// Canvas units that the content moves each scrolling frame: a row in about a dozen frames.
constexpr float SCROLL_STEP = 60;

std::shared_ptr<BookStore::Structure::Data> Catalogue(int count) {
    auto books = std::make_shared<DataTree::List>();
    for (int i = 0; i < count; ++i) {
        auto book = std::make_shared<DataTree::Map>();
        book->Set("key", "book" + std::to_string(i));
        book->Set("title", "Книга номер " + std::to_string(i));
        book->Set("version", 1);
        book->Set("images_version", 1);
        book->Set("platforms", DataTree::MakeList({"android"}));
        books->emplace_back(book);
    }
    const auto bytes = BOR::Encode(DataTree::Value(Testing::CatalogueOf(books)));
    auto data = BookStore::Structure::Data::Parse(bytes);
    if (data) data->SetLanguageSuffix("ru");
    return data;
}

// Every book's cover, as links to one picture, in a store folder that a local store serves.
void WriteCovers(const Testing::TempFolder& folder, int count) {
    Engine::Image image(COVER.x, COVER.y, 3);
    for (int y = 0; y < COVER.y; ++y)
        for (int x = 0; x < COVER.x; ++x)
            image.SetPixel(x, y, {static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y / 3), 160, 255});
    const auto bytes = image.EncodeJpeg(90);
    const auto cover = folder.Write("cover.jpg", std::string(bytes.begin(), bytes.end()));
    std::filesystem::create_directories(folder.Path() / "covers/ru");
    for (int i = 0; i < count; ++i)
        std::filesystem::create_hard_link(cover,
                                          folder.Path() / "covers/ru" / ("book" + std::to_string(i) + "@2x.jpg"));
}

struct Store {
    // The server goes after the engine that asks it.
    Testing::TempFolder home;
    Testing::TempFolder folder;
    Testing::LoopbackServer server;
    std::unique_ptr<Tools::LocalStore> local;
    std::unique_ptr<Engine::Runtime> runtime;
    BookStore::Scenes::StoreScene scene;

    // Offline unless `covers`: then the covers come from a local store on loopback.
    Store(int books, bool covers) {
        Engine::HeadlessPlatform::Settings settings;
        settings.screenSize = SCREEN;
        settings.home = home.Path();
        runtime = Testing::StartHeadless(settings);
        if (!runtime) return;
        Engine::Localization::Current().SetLanguageAndCode("Russian", "ru", false);
        BookStore::StoreSettings store;
        if (covers) {
            WriteCovers(folder, books);
            local = std::make_unique<Tools::LocalStore>(
                server, Tools::LocalStore::Settings{folder.Path(), STORE_NAME, ACCESS_KEY, 1});
            store = {server.Url(), STORE_NAME, ACCESS_KEY};
        }
        Engine::Object& services = Engine::Object::Create("StoreServices");
        BookStore::StoreServices::AddTo(services, store);
        BookStore::StoreHost::Instance()->data = Catalogue(books);
        BookStore::Scenes::StoreSceneSettings sceneSettings;
        sceneSettings.windows.consent.accepted = [] { return true; };
        scene = BookStore::Scenes::MakeStoreScene(Engine::UI::Skin::Load(runtime->Assets()), sceneSettings);
        // The start-up chain builds the shelf half a second in; then the first layouts and shader compilation.
        for (int i = 0; i < SETTLE_FRAMES + 60; ++i)
            runtime->Step();
        glFinish();
    }

    // Runs frames until every item built shows its cover, for at most a minute of frames.
    void WaitForCovers() const {
        for (int i = 0; i < 3600 && !CoversShown(); ++i)
            runtime->Step();
        glFinish();
    }
    [[nodiscard]] bool CoversShown() const {
        for (const auto& item : scene.shelf->listBooks)
            if (item && item->Destroyed()) return false;
        return true;
    }
};

void BM_ShelfBuild(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)), false);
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

// Arguments: the books, and whether the shelf scrolls (1) or rests (0). The content moves SCROLL_STEP units a
// frame, down the shelf and back up at its ends. Counted per frame: mesh rebuilds, recolours, layouts, draw calls, the
// items drawn, allocations; and the textures and objects that live at the end.
void BM_ShelfScroll(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)), true);
    if (!store.runtime || !store.scene.shelf) {
        state.SkipWithError("no GL context");
        return;
    }
    const bool scrolling = state.range(1) != 0;
    store.WaitForCovers();
    CustomScrollRect* scroll = store.scene.shelf->booksScrool.Get();
    const float range =
        scroll->Content()->GetRect().height - Engine::UI::RectTransform::Of(scroll->GetObject()).GetRect().height;
    const auto& updater = Engine::UI::CanvasUpdater::Current();
    Engine::Graphics& graphics = *store.runtime->GetGraphics();
    const auto before = updater.Rebuilds();
    graphics.ResetStats();
    Engine::CameraRenderer& pictures = Engine::UI::CanvasUpdater::Current().PictureRenderer();
    pictures.ResetStats();
    const auto allocationsBefore = Bench::AllocationCount();
    float position = 1;
    float direction = -1;
    while (state.KeepRunning()) {
        if (scrolling && range > 0) {
            position = std::clamp(position + (direction * SCROLL_STEP / range), 0.0F, 1.0F);
            if (position <= 0 || position >= 1) direction = -direction;
            scroll->SetVerticalNormalizedPosition(position);
        }
        store.runtime->Step();
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    const auto& rebuilds = updater.Rebuilds();
    const Engine::RenderStats& stats = graphics.Stats();
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    state.counters["layouts"] = static_cast<double>(rebuilds.layouts - before.layouts) / frames;
    state.counters["meshes"] = static_cast<double>(rebuilds.meshes - before.meshes) / frames;
    state.counters["recolours"] = static_cast<double>(rebuilds.colors - before.colors) / frames;
    state.counters["pictures"] = static_cast<double>(rebuilds.pictures - before.pictures) / frames;
    // The pictures' own draws included.
    state.counters["draws"] = static_cast<double>(stats.drawCalls + pictures.Stats().drawCalls) / frames;
    state.counters["drawn items"] = static_cast<double>(stats.items) / frames;
    state.counters["textures"] = Engine::Texture::LiveCount();
    state.counters["objects"] = Engine::Object::LiveCount();
    state.counters["items"] = static_cast<double>(store.scene.shelf->listBooks.size());
}

} // namespace

BENCHMARK(BM_ShelfBuild)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShelfScroll)
    ->ArgsProduct({{30, 300, 3000}, {0, 1}})
    ->ArgNames({"books", "scrolling"})
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
