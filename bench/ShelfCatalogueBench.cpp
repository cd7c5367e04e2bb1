#include "AppWorld.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/net/Network.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "local-store/LocalStore.h"
#include "player/Player.h"
#include "store/app/ScenesManager.h"
#include "store/app/StoryshelfApp.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AssetsManager.h"
#include "store/services/LogOutputHandler.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"
#include "support/LoopbackServer.h"
#include "support/StoreCatalogue.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The whole app against a local store of N books, each with a 1024 x 768 cover, on a 1280 x 800 screen: how long
// until the shelf takes input, what a frame costs at rest and while the shelf scrolls, how many textures live and
// how much memory the process held at its peak. Each store runs in a new process of its own (this program again,
// running BM_ShelfStore alone), so that its peak is its own, and the ratios of the large stores to the store of 3
// are taken in the same run, over rounds of the two. The largest store also
// searches and opens a book. The first book of every store is the sample "little-cloud", so that there is a real
// book to open.
namespace {

namespace fs = std::filesystem;

constexpr glm::ivec2 SCREEN{1280, 800};
constexpr glm::ivec2 COVER{1024, 768};
constexpr const char* ACCESS_KEY = "Qm3Vt8Lx2Rw6Kp9Z";
constexpr const char* STORE = "shelf";
constexpr const char* OPENED_BOOK = "little-cloud";
constexpr int REST_FRAMES = 120;
constexpr int SCROLL_FRAMES = 240;
// Canvas units that the content moves each scrolling frame: a row in about ten frames, a brisk finger.
constexpr float SCROLL_STEP = 60;
const fs::path SAMPLE_STORE = fs::path(STORYSHELF_SAMPLE_BOOKS).parent_path() / "store";

// What one store's process measured. Plain numbers, sent back through a pipe.
struct Measured {
    bool ok = false;
    double startSeconds = 0;
    double startCpuMs = 0;
    double coversSeconds = 0;
    double restMs = 0;
    double restRenderMs = 0;
    double scrollMs = 0;
    double scrollRenderMs = 0;
    int texturesAtRest = 0;
    int texturesAfterScroll = 0;
    int objects = 0;
    long peakKiB = 0;
    bool searched = false;
    bool opened = false;
    std::array<char, 120> failure{};
};

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

std::string CoverJpeg() {
    Engine::Image image(COVER.x, COVER.y, 3);
    for (int y = 0; y < COVER.y; ++y)
        for (int x = 0; x < COVER.x; ++x)
            image.SetPixel(x, y, {static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y / 3), 160, 255});
    const auto bytes = image.EncodeJpeg(90);
    return {bytes.begin(), bytes.end()};
}

DataTree::MapPtr Record(const std::string& key, const std::string& title) {
    auto book = std::make_shared<DataTree::Map>();
    book->Set("key", key);
    book->Set("title", title);
    book->Set("version", 1);
    book->Set("images_version", 1);
    book->Set("type", "2d_book");
    book->Set("platforms", DataTree::MakeList({"android", "ios"}));
    return book;
}

// A store folder of `count` books, every cover a link to one picture, the first book a real one.
void WriteStore(const Testing::TempFolder& folder, int count) {
    const fs::path cover = folder.Write("cover.jpg", CoverJpeg());
    auto books = std::make_shared<DataTree::List>();
    for (int i = 0; i < count; ++i) {
        const std::string key = i == 0 ? OPENED_BOOK : fmt::format("book{}", i);
        books->emplace_back(Record(key, i == 0 ? "Маленькое облачко" : fmt::format("Книга номер {}", i)));
        fs::create_directories(folder.Path() / "covers/ru");
        fs::create_hard_link(cover, folder.Path() / "covers/ru" / (key + "@2x.jpg"));
    }
    const fs::path archive = fs::path("books") / OPENED_BOOK / "android-ru-lowres.zip";
    fs::create_directories(folder.Path() / archive.parent_path());
    fs::copy_file(SAMPLE_STORE / archive, folder.Path() / archive);
    Testing::WriteCatalogue(folder, Testing::CatalogueOf(books), "1");
}

bool ShelfTakesInput() {
    const BookStore::ScenesManager* flow = BookStore::ScenesManager::Instance();
    if (!flow || flow->loading || !BookStore::BooksZel::Instance()) return false;
    if (!Engine::Runtime::Current().Scenes().IsLoaded(BookStore::ScenesManager::BookstoreScene)) return false;
    if (flow->loadingScreen && flow->loadingScreen->GetObject().ActiveSelf()) return false;
    return !Engine::EventSystem::Current().Locked();
}

// Every book in the rows in view shows its cover.
bool CoversInView() {
    const BookStore::BooksZel* shelf = BookStore::BooksZel::Instance();
    if (!shelf) return false;
    const BookStore::BooksZel::Rows rows = shelf->VisibleRows();
    for (const auto& item : shelf->ItemsInRows(rows))
        if (item && item->Destroyed()) return false;
    return true;
}

// Nothing is on its way any more: no request runs, and the log forwarder has sent every line. The covers that came
// wrote log lines, which it sends one call at a time after they are shown; frames that still send them are not at
// rest.
bool Quiet() {
    const LogOutputHandler* log = LogOutputHandler::instance();
    return Engine::Runtime::Current().Net().InFlight() == 0 && (!log || log->Pending() == 0);
}

bool Active(const std::string& name) {
    const Engine::Object* object = Engine::Object::Find(name);
    return object && object->ActiveInHierarchy() && !object->IsDestroying();
}

// Presses and releases at the centre of the named object, through the pointer path.
bool Tap(Bench::AppWorld& world, const std::string& name) {
    if (!world.RunUntil([&] { return Active(name) && !Engine::EventSystem::Current().Locked(); }, nullptr, 600))
        return false;
    const auto corners = Engine::UI::RectTransform::Of(*Engine::Object::Find(name)).WorldCorners();
    const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5F;
    world.platform->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
    world.Frame();
    world.platform->Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
    world.Frame();
    return true;
}

// The scroll moves the content by SCROLL_STEP a frame, down the shelf and back up at its ends. A shelf that fits
// its view does not move; its frames are timed all the same.
void Scroll(Bench::AppWorld& world, Bench::Figures& figures) {
    BookStore::BooksZel* shelf = BookStore::BooksZel::Instance();
    CustomScrollRect* scroll = shelf ? shelf->booksScrool.Get() : nullptr;
    if (!scroll || !scroll->Content()) return;
    const float content = scroll->Content()->GetRect().height;
    const float view = Engine::UI::RectTransform::Of(scroll->GetObject()).GetRect().height;
    const float range = content - view;
    float position = 1;
    float direction = -1;
    for (int i = 0; i < SCROLL_FRAMES; ++i) {
        if (range > 0) {
            position += direction * SCROLL_STEP / range;
            if (position <= 0 || position >= 1) direction = -direction;
            position = std::clamp(position, 0.0F, 1.0F);
            scroll->SetVerticalNormalizedPosition(position);
        }
        world.Frame(&figures);
    }
}

// From the top of the shelf, where the books that the search leaves stand.
bool Search(Bench::AppWorld& world, int count) {
    BookStore::BooksZel* shelf = BookStore::BooksZel::Instance();
    if (!shelf || !shelf->searchField || !shelf->booksScrool) return false;
    shelf->booksScrool->SetVerticalNormalizedPosition(1);
    const int last = count - 1;
    shelf->searchField->SetText(fmt::format("номер {}", last));
    for (int i = 0; i < 60; ++i)
        world.Frame();
    const bool found = Active(fmt::format("book-book{}", last)) && !Active("book-book1");
    shelf->searchField->SetText("");
    for (int i = 0; i < 60; ++i)
        world.Frame();
    return found && Active("book-book1");
}

bool BookShown() {
    const BookStore::ScenesManager* flow = BookStore::ScenesManager::Instance();
    const BookPlayer::Player* player = BookPlayer::Player::instance.Get();
    return flow && flow->currentBook && player && player->Loaded();
}

// A tap on the first book opens it: the copy packed with the app at once, else through its popup's download.
bool OpenBook(Bench::AppWorld& world) {
    BookStore::BooksZel* shelf = BookStore::BooksZel::Instance();
    if (!shelf || !shelf->booksScrool) return false;
    shelf->booksScrool->SetVerticalNormalizedPosition(1);
    const std::string item = std::string("book-") + OPENED_BOOK;
    if (!Tap(world, item) || !world.RunUntil([] { return BookShown() || Active("download"); })) return false;
    if (BookShown()) return true;
    if (!Tap(world, "download")) return false;
    const auto downloaded = [] {
        const BookStore::ScenesManager* flow = BookStore::ScenesManager::Instance();
        const auto* assets = BookStore::AssetsManager::Instance();
        if (!flow || !flow->data || !assets) return false;
        const auto language = flow->data->CurrentLanguageData();
        return language && language->books && !language->books->empty() &&
               assets->IsBookDownloaded(language->books->front());
    };
    return world.RunUntil(downloaded) && Tap(world, item) && world.RunUntil(BookShown);
}

Measured Fail(Measured measured, const std::string& why) {
    std::snprintf(measured.failure.data(), measured.failure.size(), "%s", why.c_str());
    return measured;
}

// One store, start to end, in this process.
Measured Measure(int count, bool searchAndOpen) {
    Measured measured;
    const Testing::TempFolder home;
    const Testing::TempFolder folder;
    WriteStore(folder, count);
    Testing::LoopbackServer server;
    const Tools::LocalStore store{server, {folder.Path(), STORE, ACCESS_KEY, 1}};
    setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.Path() / "cache").c_str(), 1);
    setenv("STORYSHELF_SERVER", server.Url().c_str(), 1);
    setenv("STORYSHELF_STORE", STORE, 1);
    setenv("STORYSHELF_ACCESS_KEY", ACCESS_KEY, 1);
    Bench::AppWorld world(SCREEN);
    if (!world.runtime) return Fail(measured, "no GL context");

    Bench::Figures start;
    const auto began = std::chrono::steady_clock::now();
    const double cpuBefore = Bench::ThreadMilliseconds();
    BookStore::StoryshelfApp::Start(*world.runtime, BookStore::StoryshelfApp::Settings::FromEnvironment());
    if (!world.RunUntil(ShelfTakesInput, &start)) return Fail(measured, "the shelf did not take input");
    measured.startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    measured.startCpuMs = Bench::ThreadMilliseconds() - cpuBefore;
    if (!Tap(world, "privacy-accept")) return Fail(measured, "no privacy alert");
    if (!world.RunUntil(CoversInView)) return Fail(measured, "the covers in view did not come");
    measured.coversSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // Settled: the covers' fade, the first pulses of the glows, and nothing left on its way.
    for (int i = 0; i < 60; ++i)
        world.Frame();
    if (!world.RunUntil(Quiet)) return Fail(measured, "the shelf did not come to rest");
    Bench::Figures rest;
    for (int i = 0; i < REST_FRAMES; ++i)
        world.Frame(&rest);
    measured.restMs = rest.Mean();
    measured.restRenderMs = rest.MeanRender();
    measured.texturesAtRest = Engine::Texture::LiveCount();
    measured.objects = Engine::Object::LiveCount();

    Bench::Figures scrolling;
    Scroll(world, scrolling);
    measured.scrollMs = scrolling.Mean();
    measured.scrollRenderMs = scrolling.MeanRender();
    for (int i = 0; i < 60; ++i)
        world.Frame();
    measured.texturesAfterScroll = Engine::Texture::LiveCount();

    if (searchAndOpen) {
        measured.searched = Search(world, count);
        if (!measured.searched) return Fail(measured, "the search did not find the last book");
        measured.opened = OpenBook(world);
        if (!measured.opened) return Fail(measured, "the book did not open");
    }
    measured.peakKiB = PeakKiB();
    measured.ok = true;
    return measured;
}

// Set in the environment of a store's own process: the pipe to write its figures to.
constexpr const char* RESULT_FD_VARIABLE = "STORYSHELF_SHELF_RESULT_FD";

// Runs one store in a new run of this program (BM_ShelfStore alone), so that its peak memory is its own and
// nothing of this process's, and reads the figures that it sends back.
Measured MeasureApart(int count, bool searchAndOpen) {
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0) return Fail({}, "no pipe");
    std::fflush(nullptr);
    std::string filter = fmt::format("--benchmark_filter=^BM_ShelfStore/{}/{}/", count, searchAndOpen ? 1 : 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        setenv(RESULT_FD_VARIABLE, std::to_string(pipeEnds[1]).c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        std::array<char*, 3> args{const_cast<char*>("bench"), filter.data(), nullptr};
        execv("/proc/self/exe", args.data());
        _exit(1);
    }
    close(pipeEnds[1]);
    Measured measured;
    const auto got = read(pipeEnds[0], &measured, sizeof measured);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof measured)) return Fail({}, fmt::format("the store of {} died", count));
    return measured;
}

void Report(benchmark::State& state, const std::string& prefix, const Measured& measured) {
    state.counters[prefix + " start s"] = measured.startSeconds;
    state.counters[prefix + " start cpu ms"] = measured.startCpuMs;
    state.counters[prefix + " covers s"] = measured.coversSeconds;
    state.counters[prefix + " rest ms"] = measured.restMs;
    state.counters[prefix + " scroll ms"] = measured.scrollMs;
    state.counters[prefix + " rest render ms"] = measured.restRenderMs;
    state.counters[prefix + " scroll render ms"] = measured.scrollRenderMs;
    state.counters[prefix + " textures"] = measured.texturesAtRest;
    state.counters[prefix + " textures scrolled"] = measured.texturesAfterScroll;
    state.counters[prefix + " objects"] = measured.objects;
    state.counters[prefix + " peak MiB"] = static_cast<double>(measured.peakKiB) / 1024.0;
}

double Ratio(double large, double small) {
    return small > 0 ? large / small : 0;
}

// The middle of the values.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::ranges::nth_element(values, middle);
    return *middle;
}

// The middle of each figure over the rounds, figure by figure.
Measured MedianOf(const std::vector<Measured>& rounds) {
    const auto median = [&rounds](auto field) {
        std::vector<double> values;
        values.reserve(rounds.size());
        for (const Measured& round : rounds)
            values.push_back(static_cast<double>(round.*field));
        return Median(values);
    };
    Measured middle = rounds.front();
    middle.startSeconds = median(&Measured::startSeconds);
    middle.startCpuMs = median(&Measured::startCpuMs);
    middle.coversSeconds = median(&Measured::coversSeconds);
    middle.restMs = median(&Measured::restMs);
    middle.restRenderMs = median(&Measured::restRenderMs);
    middle.scrollMs = median(&Measured::scrollMs);
    middle.scrollRenderMs = median(&Measured::scrollRenderMs);
    middle.texturesAtRest = static_cast<int>(median(&Measured::texturesAtRest));
    middle.texturesAfterScroll = static_cast<int>(median(&Measured::texturesAfterScroll));
    middle.objects = static_cast<int>(median(&Measured::objects));
    middle.peakKiB = static_cast<long>(median(&Measured::peakKiB));
    return middle;
}

// Rounds of the two stores, one after the other: a frame's cost moves by a fifth from one process to the next on a
// shared machine, and each round's ratio pairs two stores run side by side in time.
constexpr int ROUNDS = 3;

// Arguments: the large store's size; 3 books is the reference. The largest store (10,000) also searches and opens
// a book, and is held to memory only. Each figure is the median over the rounds, each ratio the median of the
// rounds' ratios, and the highest of those ratios is given beside it.
void BM_ShelfCatalogueSize(benchmark::State& state) {
    const int large = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<Measured> smalls;
        std::vector<Measured> bigs;
        smalls.reserve(ROUNDS);
        bigs.reserve(ROUNDS);
        for (int round = 0; round < ROUNDS; ++round) {
            smalls.push_back(MeasureApart(3, false));
            bigs.push_back(MeasureApart(large, large >= 10'000));
            if (!smalls.back().ok || !bigs.back().ok) {
                state.SkipWithError((smalls.back().ok ? bigs.back() : smalls.back()).failure.data());
                return;
            }
        }
        Report(state, "3", MedianOf(smalls));
        Report(state, std::to_string(large), MedianOf(bigs));
        const auto ratio = [&](const std::string& name, auto field) {
            std::vector<double> ratios;
            ratios.reserve(ROUNDS);
            for (int round = 0; round < ROUNDS; ++round)
                ratios.push_back(
                    Ratio(static_cast<double>(bigs[round].*field), static_cast<double>(smalls[round].*field)));
            state.counters["ratio " + name] = Median(ratios);
            state.counters["ratio " + name + " highest"] = std::ranges::max(ratios);
        };
        ratio("start", &Measured::startSeconds);
        ratio("rest", &Measured::restMs);
        ratio("scroll", &Measured::scrollMs);
        ratio("peak", &Measured::peakKiB);
        int texturesMore = 0;
        for (int round = 0; round < ROUNDS; ++round)
            texturesMore = std::max(texturesMore, bigs[round].texturesAfterScroll - smalls[round].texturesAfterScroll);
        state.counters["textures more"] = texturesMore;
    }
}

// One store in this process, its figures as counters; run by BM_ShelfCatalogueSize in a process of its own, it sends
// them back instead. Its peak memory is the process's, so it counts everything run before it in the same process.
// Arguments: the books, and whether it also searches and opens a book.
void BM_ShelfStore(benchmark::State& state) {
    for (auto _ : state) {
        const Measured measured = Measure(static_cast<int>(state.range(0)), state.range(1) != 0);
        if (const char* fd = std::getenv(RESULT_FD_VARIABLE)) {
            const auto written = write(std::atoi(fd), &measured, sizeof measured);
            if (written != static_cast<ssize_t>(sizeof measured)) state.SkipWithError("the figures were not sent");
        }
        if (!measured.ok) {
            state.SkipWithError(measured.failure.data());
            return;
        }
        Report(state, std::to_string(state.range(0)), measured);
    }
}

} // namespace

BENCHMARK(BM_ShelfStore)->Args({3, 0})->Args({1000, 0})->Args({10'000, 1})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ShelfCatalogueSize)->Arg(1000)->Arg(10'000)->Iterations(1)->Unit(benchmark::kSecond);
