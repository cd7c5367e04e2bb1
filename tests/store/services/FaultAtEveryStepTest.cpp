#include "StoreFixture.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"
#include "store/services/structure/Data.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using BookStore::AssetsManager;
using BookStore::BooksDownloadManager;
using BookStore::Structure::BookPtr;
using Testing::Fault;
using Testing::Noise;

namespace {

namespace fs = std::filesystem;

// How a step goes wrong: a fault of the server's, or the app killed when the request arrives.
enum class Mishap { Drop, CutShort, Corrupt, Kill };

// The app's first start and the download of one book, as the flow controller and the shelf drive them: the
// catalogue (asked for again half a second after none came), the account, then the book, through the queue. Every
// request of that is made to go wrong in turn, and a second start must then bring the book in whole. At every frame
// of both, a book that counts as downloaded must be whole on the disk.
class FaultAtEveryStepTest : public Testing::StoreFixture, public ::testing::WithParamInterface<Mishap> {
protected:
    static constexpr int MAX_FRAMES = 60 * 90;
    static constexpr int CATALOGUE_RETRY_FRAMES = 30;

    FaultAtEveryStepTest() {
        entries = {{"out.data", Noise(1'200'000, 1)}, {"pages/", ""}, {"pages/1.webp", Noise(1'000'000, 2)}};
        WriteArchive("bear", entries);
        WriteCatalogue(Catalogue({"bear"}), "1700000000");
        for (const auto& [name, bytes] : Testing::TreeOf(entries))
            expectedSizes[name] = bytes.size();
        // A step that fails may write any of these, depending on which one it was.
        for (const char* fragment : {"getWebAssetSize", "Unzip", "Download:", "cannot", "Catalogue refused"})
            log.Allow(fragment);
    }

    struct Run {
        std::shared_ptr<BookStore::Structure::Data> data;
        bool catalogueAsked = false;
        int retryAt = -1;
        bool initialised = false;
        BookPtr book;
        bool ended = false;
        Engine::Connection progress;
    };

    void AskForCatalogue(Run& run) {
        run.catalogueAsked = true;
        AssetsManager::Instance()->LoadData(
            [this, &run](const std::shared_ptr<BookStore::Structure::Data>& data, bool) {
                if (!data) {
                    run.retryAt = frame + CATALOGUE_RETRY_FRAMES;
                    return;
                }
                data->SetLanguageSuffix("ru");
                run.data = data;
                BookStore::StoreHost::Instance()->data = data;
                BookStore::AccountManager::Instance()->Initialize([&run](bool) { run.initialised = true; });
            });
    }

    // One frame of the flow; true once the book's download has ended one way or another.
    bool Drive(Run& run) {
        if (!run.catalogueAsked || (run.retryAt >= 0 && frame >= run.retryAt)) {
            run.retryAt = -1;
            AskForCatalogue(run);
        }
        if (run.initialised && !run.book) {
            const auto& books = run.data->CurrentLanguageData()->booksCache;
            const auto found = books.find("bear");
            if (found == books.end()) {
                // After a reply that did not read, the catalogue packed with the app stands in: ask again later.
                run.initialised = false;
                run.retryAt = frame + CATALOGUE_RETRY_FRAMES;
                return false;
            }
            run.book = found->second;
            if (AssetsManager::Instance()->IsBookDownloaded(run.book)) return true;
            run.progress = Engine::Connection(run.book->OnBookDownloadProgress, [&run](float value) {
                if (value > 1.0f || value < 0.0f) run.ended = true;
            });
            BooksDownloadManager::Instance()->DownloadBook(run.book);
        }
        return run.ended;
    }

    // A book that counts as downloaded holds every file of the archive at its full size.
    void CheckNoHalfBook(const Run& run, const std::string& when) {
        if (!run.book || !AssetsManager::Instance()->IsBookDownloaded(run.book)) return;
        std::map<std::string, std::uintmax_t> sizes;
        const fs::path folder = AssetsManager::Instance()->GetBookPath(run.book);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                sizes[entry.path().lexically_relative(folder).generic_string()] = entry.file_size();
        ASSERT_EQ(sizes, expectedSizes) << "a half book counted as downloaded, " << when;
    }

    // Runs the flow until the download ends, the app is killed at request `killAt`, or the frames run out.
    void RunApp(std::size_t killAt, const std::string& when) {
        Start();
        Run run;
        for (frame = 0; frame < MAX_FRAMES; ++frame) {
            if (Drive(run)) break;
            Frames(1);
            CheckNoHalfBook(run, when);
            if (killAt > 0 && server.Requests().size() >= killAt) {
                Kill();
                return;
            }
        }
        run.progress.Disconnect();
        Restart(); // a clean end, so that the next start sees what the app saved
        Kill();
    }

    void StartOver() {
        fs::remove_all(home.Path());
        fs::create_directories(home.Path());
    }

    std::size_t CleanRunRequests() {
        const std::size_t before = server.Requests().size();
        RunApp(0, "without a fault");
        return server.Requests().size() - before;
    }

    std::vector<Testing::ZipEntry> entries;
    std::map<std::string, std::uintmax_t> expectedSizes;
    int frame = 0;
};

TEST_P(FaultAtEveryStepTest, ASecondStartBringsTheBookInWhole) {
    const std::size_t steps = CleanRunRequests();
    ASSERT_GE(steps, 10U) << "catalogue, account, link, size, probe and three chunks at least";
    for (std::size_t n = 1; n <= steps; ++n) {
        StartOver();
        const std::string when = "step " + std::to_string(n);
        const std::size_t first = server.Requests().size() + 1;
        switch (GetParam()) {
        case Mishap::Drop:
            server.FailReply(n, Fault::Drop);
            RunApp(0, when);
            break;
        case Mishap::CutShort:
            server.FailReply(n, Fault::CutShort);
            RunApp(0, when);
            break;
        case Mishap::Corrupt:
            server.FailReply(n, Fault::Corrupt);
            RunApp(0, when);
            break;
        case Mishap::Kill:
            RunApp(first + n - 1, when);
            break;
        }
        const auto requests = server.Requests();
        const std::string step = requests.size() >= first + n - 1 ? requests[first + n - 2].target : "?";
        RunApp(0, fmt::format("{} ({}), on the second start", when, step));
        Start();
        const BookPtr book = Testing::BookOf("bear");
        EXPECT_TRUE(AssetsManager::Instance()->IsBookDownloaded(book)) << when << " (" << step << ")";
        EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(AssetsManager::Instance()->GetBookPath(book)),
                                      Testing::TreeOf(entries)))
            << when << " (" << step << ")";
        Kill();
        if (HasFatalFailure()) return;
    }
}

std::string MishapName(const ::testing::TestParamInfo<Mishap>& info) {
    switch (info.param) {
    case Mishap::Drop:
        return "Drop";
    case Mishap::CutShort:
        return "CutShort";
    case Mishap::Corrupt:
        return "Corrupt";
    case Mishap::Kill:
        return "Kill";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Mishaps, FaultAtEveryStepTest,
                         ::testing::Values(Mishap::Drop, Mishap::CutShort, Mishap::Corrupt, Mishap::Kill), MishapName);

} // namespace
