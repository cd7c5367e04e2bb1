/*
 * Builds a small store on disk, runs the real services and store scene against it on a headless
 * engine, and drives them one frame at a time. Serve comes first, since Start loads the catalogue
 * it wrote and fails the test when none arrives. After that, taps, waits and shots step the same
 * runtime, so they also move the store's time on. Stop clears the device's side, which lets one
 * test repeat Serve and Start for several cases.
 */
#include "ShelfFixture.h"

#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/localization/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/build/Skin.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowsController.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/StoreHost.h"
#include "store/services/StoreServices.h"
#include "store/services/structure/Data.h"
#include "support/StoreCatalogue.h"
#include "support/ZipFile.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace Testing {

// `count` must not be negative: the cast would make it a huge size and the reserve would throw.
std::vector<ShelfBook> Books(int count) {
    std::vector<ShelfBook> books;
    books.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        books.push_back({.key = "b" + std::to_string(i), .title = "Книга " + std::to_string(i)});
    return books;
}

namespace {

DataTree::MapPtr MapOf(std::initializer_list<std::pair<const char*, DataTree::Value>> entries) {
    auto map = std::make_shared<DataTree::Map>();
    for (const auto& [key, value] : entries)
        map->Set(key, value);
    return map;
}

// JPEG is lossy and has no alpha, so tests compare the colours within a tolerance.
std::string Jpeg(int width, int height, Engine::Color32 color, std::optional<Engine::Color32> ends = {}) {
    Engine::Image image(width, height, 3);
    const bool wide = width >= height;
    const int side = wide ? width : height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int along = wide ? x : y;
            // A square picture counts as wide. For 192x48 with `ends`, `side` is 192 and a quarter
            // is 48, so columns 0 to 47 and 144 to 191 take the end colour and 48 to 143 keep
            // `color`.
            const bool end = ends && (along < side / 4 || along >= side - (side / 4));
            image.SetPixel(x, y, end ? *ends : color);
        }
    const auto bytes = image.EncodeJpeg(95);
    return {bytes.begin(), bytes.end()};
}

} // namespace

ShelfFixture::ShelfFixture(glm::ivec2 screen) : screenSize(screen) {
}

// The scene is dropped by hand because `runtime_` is declared after it and would otherwise be
// destroyed first, leaving the scene to outlive its engine. The server and the folders are still
// alive while both go.
ShelfFixture::~ShelfFixture() {
    server.ReleaseStalls();
    scene = {};
    runtime_.reset();
}

// Writes files but deletes none: what an earlier call wrote stays in the store's folder until the
// same path is written again, and Stop does not touch that folder either.
void ShelfFixture::Serve(const std::vector<ShelfBook>& books, const std::vector<ShelfBanner>& banners) {
    auto list = std::make_shared<DataTree::List>();
    for (const ShelfBook& book : books) {
        list->emplace_back(MapOf({{"key", book.key},
                                  {"title", book.title},
                                  {"version", book.version},
                                  {"images_version", 1},
                                  {"screens_count", book.screens},
                                  {"type", "2d_book"},
                                  {"platforms", DataTree::MakeList({"android", "ios"})}}));
        if (book.cover)
            storeFolder.Write("covers/ru/" + book.key + "@2x.jpg",
                              Jpeg(book.coverSize.x, book.coverSize.y, *book.cover, book.coverEnds));
        for (int i = 0; i < book.screens; ++i)
            storeFolder.Write(fmt::format("screens/ru/{}-{}.jpg", book.key, i), Jpeg(96, 54, {40, 120, 200, 255}));
        const auto folder = storeFolder.Path() / "books" / book.key;
        std::filesystem::create_directories(folder);
        WriteZip(folder / "android-ru-lowres.zip",
                 {{"out.data", "project " + book.key}, {"pages/page-1.txt", std::string(book.pageBytes, 'p')}});
    }
    auto language = MapOf({{"books", list}});
    if (!banners.empty()) {
        auto bannerList = std::make_shared<DataTree::List>();
        for (const ShelfBanner& banner : banners) {
            bannerList->emplace_back(MapOf({{"id", banner.id}, {"url", banner.url}, {"version", 1}}));
            if (!banner.picture) continue;
            // The same picture goes under both names, so a request for either form finds it;
            // covers are written as "@2x" alone.
            for (const char* suffix : {"", "@2x"})
                storeFolder.Write("banners/ru/" + banner.id + suffix + ".jpg", Jpeg(282, 94, *banner.picture));
        }
        language->Set("banners", bannerList);
    }
    // The stamp grows with each call, "1" and then "2", so a catalogue served later in the same
    // test carries a different one.
    WriteCatalogue(storeFolder, MapOf({{"locales", MapOf({{"ru", language}})}}), std::to_string(++stamp_));
}

// The counters go back to zero because StartAndWaitForShelf waits for `stopLoadingCalls` to rise
// above 0 and would return at once on an old count. `screenSize` and `surfaceDivisor` keep their
// values for the next Start.
void ShelfFixture::Stop() {
    scene = {};
    runtime_.reset();
    platform_ = nullptr;
    opened.clear();
    stopLoadingCalls = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
        std::filesystem::remove_all(entry.path());
}

void ShelfFixture::Start(std::optional<glm::ivec2> screen) {
    // The override stays in `screenSize`, so later Starts without an argument use it too.
    if (screen) screenSize = *screen;
    Engine::HeadlessPlatform::Settings settings;
    settings.screenSize = screenSize;
    settings.surfaceDivisor = surfaceDivisor;
    settings.home = home.Path();
    auto platform = std::make_unique<Engine::HeadlessPlatform>(settings);
    // The runtime takes ownership below; this plain pointer is valid just as long as `runtime_`
    // lives, which is why Stop clears it.
    platform_ = platform.get();
    platform_->Open();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(platform));
    Engine::Localization::Current().SetLanguageAndCode("Russian", "ru", false);
    Engine::Object& services = Engine::Object::Create("StoreServices");
    BookStore::StoreServices::AddTo(services, {server.Url(), STORE_NAME, ACCESS_KEY});
    auto* host = BookStore::StoreHost::Instance();
    bool arrived = false;
    BookStore::AssetsManager::Instance()->LoadData(
        [host, &arrived](std::shared_ptr<BookStore::Structure::Data> data, bool /*updated*/) {
            if (data) {
                data->SetLanguageSuffix("ru");
                host->data = std::move(data);
            }
            // Set for null data too, so a failed load ends the wait at once and is reported by the
            // check on `host->data`, not by a 30 second timeout.
            arrived = true;
        });
    ASSERT_TRUE(RunUntil([&arrived] { return arrived; }));
    ASSERT_NE(host->data, nullptr);
    const Engine::UI::Skin skin = Engine::UI::Skin::Load(runtime_->Assets());
    BookStore::Scenes::StoreSceneSettings sceneSettings;
    sceneSettings.windows.consent.accepted = [] { return true; };
    // The hooks capture the fixture and only record the calls: no overlay is ended and no player
    // opens, and tests read the count and the keys instead.
    sceneSettings.flow.stopLoading = [this] { ++stopLoadingCalls; };
    sceneSettings.flow.switchToPlayer = [this](const BookStore::Structure::BookPtr& book) {
        opened.push_back(book->key);
    };
    scene = BookStore::Scenes::MakeStoreScene(skin, sceneSettings);
}

void ShelfFixture::StartAndWaitForShelf(std::optional<glm::ivec2> screen) {
    Start(screen);
    ASSERT_TRUE(RunUntil([this] { return stopLoadingCalls > 0; }, 5));
    // The covers fade in.
    Seconds(0.5F);
}

void ShelfFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime_->Step();
}

// Counts 60 frames to a second and adds one to get past the moment asked for: 0.5 gives 31 frames,
// and 0 still runs one. Rounding keeps a float error from losing a frame.
void ShelfFixture::Seconds(float seconds) {
    Frames(static_cast<int>(std::lround(seconds * 60)) + 1);
}

// Checks before each step and once more after the last, so a condition that already holds costs no
// frame and the last step's effect still counts. The default 30 seconds is at most 1800 frames.
bool ShelfFixture::RunUntil(const std::function<bool()>& condition, float seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        runtime_->Step();
    }
    return condition();
}

// A frame runs after each event, so the press is handled before the release is injected.
void ShelfFixture::TapAt(glm::vec2 point) {
    platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, point});
    Frames(1);
    platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, point});
    Frames(1);
}

void ShelfFixture::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, from});
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
        // With 4 frames from x = 100 to x = 200 the moves land on 125, 150, 175 and 200, so the
        // pointer is already at `to` when it is released. With `frames` at 0 there are no moves,
        // just the press and the release.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Move, 0, from + ((to - from) * t)});
        Frames(1);
    }
    platform_->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, to});
    Frames(1);
}

// Corners 0 and 2 are opposite, so their mean is the centre. A missing object is a non-fatal
// failure, as ASSERT needs a void function; the caller goes on with a point off the screen.
glm::vec2 ShelfFixture::CentreOf(const std::string& name) {
    Engine::Object* object = Engine::Object::Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) return {-1, -1};
    const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
    return glm::vec2(corners[0] + corners[2]) * 0.5F;
}

void ShelfFixture::Tap(const std::string& name) {
    TapAt(CentreOf(name));
}

bool ShelfFixture::Active(const std::string& name) {
    const Engine::Object* object = Engine::Object::Find(name);
    return object && object->ActiveInHierarchy();
}

bool ShelfFixture::InputOn() {
    return !Engine::EventSystem::Current().Locked();
}

// Waits for the callback alone; its success flag is not looked at here.
void ShelfFixture::Register() {
    bool done = false;
    BookStore::AccountManager::Instance()->Initialize([&done](bool /*success*/) { done = true; });
    ASSERT_TRUE(RunUntil([&done] { return done; }, 10));
}

void ShelfFixture::PassGate() {
    auto* windows = BookStore::Orv::WindowsController::Instance();
    ASSERT_TRUE(windows && windows->parentGate);
    // Tapping starts once the event system is unlocked. The digits are then read from the gate
    // itself, so the test needs no fixed answer: a 3 taps "digit-3".
    ASSERT_TRUE(RunUntil([] { return InputOn(); }, 2));
    for (const int digit : windows->parentGate->rnd)
        Tap("digit-" + std::to_string(digit));
}

Engine::Image ShelfFixture::Shot() {
    EXPECT_EQ(surfaceDivisor, 1) << "a shot of a surface smaller than the screen";
    // Draws what changed since the last step, so each shot also moves the store on by one frame.
    Frames(1);
    auto frame = runtime_->GetGraphics()->ReadFrame();
    EXPECT_TRUE(frame.has_value());
    return frame ? std::move(*frame) : Engine::Image();
}

// In a 683x512 shot, {0.5, 0.25} reads column 341 and row 384. `at.x` must stay below 1 and `at.y`
// above 0, or the index falls one past the last column or row.
Engine::Color32 ShelfFixture::PixelAt(const Engine::Image& shot, glm::vec2 at) const {
    const int x = static_cast<int>(at.x * static_cast<float>(shot.Width()));
    // The frame's rows run from the bottom up.
    const int y = static_cast<int>((1 - at.y) * static_cast<float>(shot.Height()));
    return shot.Pixel(x, y);
}

void ShelfFixture::SaveShot(const std::string& name) {
    const char* folder = std::getenv("STORYSHELF_TEST_SHOTS");
    // Returns before Shot, so the extra frame is run only when pictures are being saved.
    if (!folder || !*folder) return;
    EXPECT_TRUE(Shot().SavePng(std::filesystem::path(folder) / (name + ".png")));
}

} // namespace Testing
