#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "local-store/LocalStore.h"
#include "store/services/AssetsManager.h"
#include "store/services/StoreServices.h"
#include "support/Bytes.h"
#include "support/HeadlessEngine.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/ZipFile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <string>

// One book through the whole download pipeline (size query, probe, 1 MiB ranges, unpacking on the pool, the move
// into place) from a local store whose replies are held to 10 MB/s, next to one plain transfer of the same archive
// with curl from the same server in the same run. Reported: both rates, their ratio, and the most heap the
// download held at once. The arrival counts to the book standing unpacked in its folder.
namespace {

using Testing::Noise;

constexpr std::size_t RATE_LIMIT = 10'000'000; // bytes a second
constexpr double MEGABYTE = 1e6;
// The bar is set for the 50 MB book; on the 10 MB one the fixed costs (size query, probe, unpacking) weigh more,
// and that row is there to show that the memory held does not grow with the archive.
constexpr double LOWEST_RATIO = 0.8;
constexpr std::size_t RATIO_BAR_MEGABYTES = 50;
constexpr const char* ACCESS_KEY = "K7r2Pq9Xw4Lm8Zt1";
constexpr const char* STORE = "tales";

std::size_t Discard(char* /*data*/, std::size_t size, std::size_t count, void* /*user*/) {
    return size * count;
}

// Seconds for one whole transfer with curl, or a negative value when it failed.
double CurlSeconds(const std::string& url) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
    const auto start = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(easy);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(easy);
    return code == CURLE_OK ? seconds : -1.0;
}

struct Arrival {
    double seconds = -1.0;
    std::uint64_t peakHeap = 0;
};

// Seconds from asking for the book to its folder standing whole, on a headless engine with the store's services.
Arrival AppArrival(const std::string& server, const std::filesystem::path& home) {
    Engine::HeadlessPlatform::Settings settings;
    settings.graphics = false;
    settings.home = home;
    const auto runtime = Testing::StartHeadless(settings);
    if (!runtime) return {};
    BookStore::StoreServices::AddTo(Engine::Object::Create("StoreServices"), {server, STORE, ACCESS_KEY});
    runtime->Step();

    auto book = std::make_shared<BookStore::Structure::Book>();
    book->key = "big";
    book->version = 1;
    bool ended = false;
    bool success = false;
    BookStore::AssetsManager::Cancel cancel;
    Bench::ResetPeak();
    const std::uint64_t before = Bench::LiveBytes();
    const auto start = std::chrono::steady_clock::now();
    BookStore::AssetsManager::Instance()->DownloadBook(
        book, "/books/big/", {},
        [&](const BookStore::Structure::BookPtr&) {
            ended = true;
            success = true;
        },
        [&](const BookStore::Structure::BookPtr&, BookStore::AssetsManager::Error) { ended = true; },
        [&](const BookStore::Structure::BookPtr&) { ended = true; }, cancel);
    while (!ended)
        runtime->Step();
    Arrival arrival;
    if (success) arrival.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    arrival.peakHeap = Bench::PeakBytes() - before;
    return arrival;
}

void BM_BookDownloadAt10MBps(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    Testing::TempFolder folder;
    const auto archive = folder.Path() / "store" / "books" / "big" / "android-ru-lowres.zip";
    std::filesystem::create_directories(archive.parent_path());
    // Two files of incompressible bytes, stored: the archive is as large as the book.
    const std::string half = Noise(megabytes * 1'000'000 / 2, 1);
    Testing::WriteZip(archive, {{"out.data", half}, {"pages/1.webp", half}});
    const double bytes = static_cast<double>(std::filesystem::file_size(archive));

    Testing::LoopbackServer server;
    server.SetRateLimit(RATE_LIMIT);
    const Tools::LocalStore store(server, {folder.Path() / "store", STORE, ACCESS_KEY, 1});
    while (state.KeepRunning()) {
        const double curl = CurlSeconds(store.StoreUrl() + "/books/big/android-ru-lowres.zip");
        Testing::TempFolder home;
        const Arrival app = AppArrival(server.Url(), home.Path());
        if (curl <= 0.0 || app.seconds <= 0.0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        const double ratio = curl / app.seconds;
        state.counters["curl_MBps"] = bytes / curl / MEGABYTE;
        state.counters["app_MBps"] = bytes / app.seconds / MEGABYTE;
        state.counters["ratio"] = ratio;
        state.counters["peak_heap_MB"] = static_cast<double>(app.peakHeap) / MEGABYTE;
        state.counters["archive_MB"] = bytes / MEGABYTE;
        state.SetIterationTime(app.seconds);
        if (megabytes >= RATIO_BAR_MEGABYTES)
            state.SetLabel(ratio >= LOWEST_RATIO ? "at least 80% of curl's rate" : "BELOW 80% OF CURL'S RATE");
    }
}

BENCHMARK(BM_BookDownloadAt10MBps)->Arg(10)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
