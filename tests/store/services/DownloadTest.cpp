/*
 * Runs whole book downloads against a local test server and checks what reaches the disk, the
 * handlers, the preferences and the request log. A successful run goes through the size (HEAD), a
 * short probe, ranged chunks appended to a .zip beside the book folder, and then unpacking on the
 * worker pool. The fixture starts the store and writes one archive before a test body begins, and
 * the tests then make the server, disk or clock misbehave. Expected request counts are sums over
 * these steps, so a change to the order or number of requests shows up in many tests at once.
 */
#include "StoreFixture.h"
#include "engine/net/Network.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <latch>

using BookStore::AssetsManager;
using BookStore::Structure::BookPtr;
using Testing::BookOf;
using Testing::Fault;
using Testing::Noise;
using Testing::ZipEntry;

namespace {

namespace fs = std::filesystem;

// What one download told its handlers.
struct Outcome {
    int successes = 0;
    int failures = 0;
    int cancels = 0;
    // This starting value is also a real error code, so error means something only when failures
    // is above zero.
    AssetsManager::Error error = AssetsManager::Error::INVALID_CONNECTION;
    std::vector<float> progress;
    // Filled in by DownloadBook when it accepts the download. A refused one leaves it empty, so
    // test it before calling it.
    AssetsManager::Cancel cancel;
    // A download must end in exactly one way. Waiting for a value above 0 catches any ending, and
    // comparing with 1 catches a second report.
    [[nodiscard]] int Ends() const { return successes + failures + cancels; }
};

class DownloadTest : public Testing::StoreFixture {
protected:
    // The store has to be started first. The archive is then larger than two chunks and smaller
    // than three, which the request counts below depend on.
    DownloadTest() {
        Start();
        // The two noise files hold 2,500,000 bytes together, between 2 * 1048576 = 2097152 and 3 *
        // 1048576 = 3145728. The entry ending in a slash is a bare folder, so unpacking has to
        // cope with entries that carry no data.
        entries = {{"out.data", Noise(1'400'000, 1)}, {"pages/", ""}, {"pages/1.webp", Noise(1'100'000, 2)}};
        WriteArchive("bear", entries);
    }

    AssetsManager& Assets() { return *AssetsManager::Instance(); }

    // The folders below storeFolder mirror the link given to DownloadBook: "/books/bear/" leads to
    // books/bear, and the archive name is added to it.
    fs::path ServedArchive(const std::string& key = "bear") const {
        return storeFolder.Path() / "books" / key / "android-ru-lowres.zip";
    }
    std::uintmax_t ArchiveSize() const { return fs::file_size(ServedArchive()); }

    // Only starts the download; frames must run before most results arrive. The handlers keep a
    // reference to outcome, so it has to live until the download has ended.
    void Download(const BookPtr& book, Outcome& outcome, const std::string& link = "/books/bear/") {
        Assets().DownloadBook(
            book, link, [&](const BookPtr&, float value) { outcome.progress.push_back(value); },
            [&](const BookPtr&) { ++outcome.successes; },
            [&](const BookPtr&, AssetsManager::Error error) {
                ++outcome.failures;
                outcome.error = error;
            },
            [&](const BookPtr&) { ++outcome.cancels; }, outcome.cancel);
    }

    // Returns as soon as the first ending is reported. Tests that care about a second, late report
    // run some more frames and look at Ends() again.
    bool RunDownload(const BookPtr& book, Outcome& outcome, const std::string& link = "/books/bear/") {
        Download(book, outcome, link);
        return RunUntil([&] { return outcome.Ends() > 0; });
    }

    // Gives the archive requests of the whole test in order of arrival, not just those of the last
    // download. The path has no query, so chunk requests with "?index=" pass the filter too.
    std::vector<Testing::HttpRequest> ArchiveRequests() const {
        std::vector<Testing::HttpRequest> requests;
        for (const auto& request : server.Requests())
            if (request.path.ends_with(".zip")) requests.push_back(request);
        return requests;
    }

    std::vector<ZipEntry> entries;
};

TEST_F(DownloadTest, FetchesTheArchiveInRangesAndUnpacksItInPlaceOfTheBook) {
    const BookPtr bear = BookOf("bear");
    Outcome outcome;
    ASSERT_TRUE(RunDownload(bear, outcome));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.Ends(), 1);
    const fs::path folder = Assets().GetBookPath(bear);
    EXPECT_EQ(folder, Assets().dataPath + "bear-ru");
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(folder), Testing::TreeOf(entries)));
    // The archive and the "-tmp" folder are working files next to the book folder, and neither may
    // outlive a success.
    EXPECT_FALSE(fs::exists(folder.string() + ".zip"));
    EXPECT_FALSE(fs::exists(folder.string() + "-tmp"));
    EXPECT_TRUE(Assets().IsBookDownloaded(bear));
    EXPECT_EQ(bear->DownloadedVersion(), 1);
    // The version note exists only while an archive is incomplete. If it stayed, a later download
    // could take leftovers for a matching partial archive.
    EXPECT_FALSE(Assets().prefs().HasKey("downloading-version-bear"));
    EXPECT_TRUE(bear->IsLowQuality());
    // Progress may repeat a value but not go back, across the change from fetching to unpacking as
    // well.
    EXPECT_TRUE(std::ranges::is_sorted(outcome.progress));
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);

    const auto requests = ArchiveRequests();
    ASSERT_EQ(requests.size(), 5U) << "size, probe and three chunks";
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].Header("Range"), "bytes=0-2048");
    const std::uint64_t size = ArchiveSize();
    for (std::uint64_t i = 0; i < 3; ++i) {
        // Chunk 1 starts at 1048576 and asks for bytes 1048576-2097151, because both ends of a
        // Range count. The last chunk asks for a full chunk too, although the archive ends before
        // 3145727.
        const std::uint64_t from = i * AssetsManager::CHUNK_SIZE;
        EXPECT_EQ(requests[2 + i].target, "/tales/books/bear/android-ru-lowres.zip?index=" + std::to_string(from));
        EXPECT_EQ(requests[2 + i].Header("Range"),
                  "bytes=" + std::to_string(from) + "-" + std::to_string(from + AssetsManager::CHUNK_SIZE - 1));
    }
    // Guards the test data: an archive of two chunks or fewer would make the expected three chunk
    // requests wrong.
    EXPECT_LT(2 * AssetsManager::CHUNK_SIZE, size);
}

TEST_F(DownloadTest, AResumedDownloadFetchesOnlyWhatIsMissing) {
    const BookPtr bear = BookOf("bear");
    std::string served;
    {
        std::ifstream file(ServedArchive(), std::ios::binary);
        served.assign(std::istreambuf_iterator<char>(file), {});
    }
    std::filesystem::create_directories(Assets().dataPath);
    {
        // Exactly one chunk is on disk, so the next offset must be 1048576. The inner scope closes
        // the file, which flushes the bytes before the download looks at its length.
        std::ofstream partial(Assets().dataPath + "bear-ru.zip", std::ios::binary);
        partial.write(served.data(), static_cast<std::streamsize>(AssetsManager::CHUNK_SIZE));
    }
    // The partial archive counts only if the noted version equals that of the book in the
    // catalogue, here 1.
    Assets().prefs().Set("downloading-version-bear", 1);
    EXPECT_TRUE(Assets().IsPartiallyDownloaded(bear));
    Outcome outcome;
    ASSERT_TRUE(RunDownload(bear, outcome));
    EXPECT_EQ(outcome.successes, 1);
    const auto requests = ArchiveRequests();
    ASSERT_EQ(requests.size(), 4U) << "size, probe and the two missing chunks";
    EXPECT_TRUE(requests[2].target.ends_with("?index=1048576"));
    EXPECT_TRUE(requests[3].target.ends_with("?index=2097152"));
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(Assets().GetBookPath(bear)), Testing::TreeOf(entries)));
}

// The length of the file on disk decides what is still to fetch, but only once the noted version
// matches. A full-length archive goes straight to unpacking after the size and the probe.
TEST_F(DownloadTest, APartialArchiveOfAnotherVersionStartsOverAndAWholeOneNeedsNoChunk) {
    std::filesystem::create_directories(Assets().dataPath);
    fs::copy_file(ServedArchive(), Assets().dataPath + "bear-ru.zip");
    Assets().prefs().Set("downloading-version-bear", 1);
    Outcome outcome;
    ASSERT_TRUE(RunDownload(BookOf("bear", 1), outcome));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(ArchiveRequests().size(), 2U) << "size and probe only";

    // Version 2 is in the catalogue now: the (whole) archive of version 1 is not taken for it.
    {
        // The first run removed its archive, so this creates a new file, far shorter than a chunk.
        // Resuming behind it would ask for index=24; starting over asks for index=0.
        std::ofstream stale(Assets().dataPath + "bear-ru.zip", std::ios::binary);
        stale << "stale bytes of version 1";
    }
    Assets().prefs().Set("downloading-version-bear", 1);
    Outcome update;
    ASSERT_TRUE(RunDownload(BookOf("bear", 2), update));
    EXPECT_EQ(update.successes, 1);
    const auto requests = ArchiveRequests();
    // The log still holds the 2 requests of the first download. The update adds size, probe and
    // three chunks, so its first chunk is at position 2 + 2 = 4.
    ASSERT_EQ(requests.size(), 2U + 5U);
    EXPECT_TRUE(requests[4].target.ends_with("?index=0"));
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(Assets().GetBookPath("bear")), Testing::TreeOf(entries)));
}

TEST_F(DownloadTest, FailedAttemptsAreRetriedThreeTimes) {
    // Reply 1 is the size; 2 and on are the attempts' probes.
    server.FailReply(2, Fault::Drop);
    // Replies 2, 3 and 4 break the first attempt and two retries. The third retry gets reply 5,
    // which is whole, and succeeds.
    server.FailReply(3, Fault::CutShort);
    server.FailReply(4, Fault::Drop);
    Outcome lucky;
    ASSERT_TRUE(RunDownload(BookOf("bear"), lucky));
    EXPECT_EQ(lucky.successes, 1);

    // Removes the book from the first half, so that the check for a missing book at the end says
    // something about the second download.
    AssetsManager::Instance()->DeleteBook(BookOf("bear"));
    // Four broken probes use up the first attempt and its three retries. Reply 1, the size, is
    // left whole, because an unknown size ends a download in another way.
    for (std::size_t n = 2; n <= 5; ++n)
        server.FailReply(n, Fault::Drop);
    Outcome unlucky;
    ASSERT_TRUE(RunDownload(BookOf("bear"), unlucky));
    // Gives a further retry or a second failure report the time to show before the counts are
    // checked.
    Frames(10);
    EXPECT_EQ(unlucky.failures, 1);
    EXPECT_EQ(unlucky.Ends(), 1);
    EXPECT_EQ(unlucky.error, AssetsManager::Error::INVALID_CONNECTION);
    EXPECT_FALSE(Assets().IsBookDownloaded(BookOf("bear")));
    EXPECT_EQ(Assets().DownloadsInProgress(), 0);
}

TEST_F(DownloadTest, AChunkThatStopsComingFailsItsAttemptAndTheNextAttemptResumes) {
    // Shortens the time a transfer may stay silent to 300 ms, so the test need not sit out the
    // normal limit.
    Runtime().Net().SetSettings(Engine::NetworkSettings{{}, std::chrono::milliseconds(300)});
    server.FailReply(3, Fault::Stall); // size, probe, then the first chunk goes quiet halfway
    Outcome outcome;
    ASSERT_TRUE(RunDownload(BookOf("bear"), outcome));
    EXPECT_EQ(outcome.successes, 1);
    const auto requests = ArchiveRequests();
    // A retry begins with a new probe but does not ask for the size again: 2 + 1 + 1 + 3 = 7
    // requests. Position 3 is the second probe, so position 4 is the repeated first chunk.
    ASSERT_EQ(requests.size(), 7U) << "size, probe, the quiet chunk, then a new probe and three chunks";
    EXPECT_TRUE(requests[2].target.ends_with("?index=0"));
    EXPECT_TRUE(requests[4].target.ends_with("?index=0")) << "nothing of the quiet chunk was kept";
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(Assets().GetBookPath("bear")), Testing::TreeOf(entries)));
}

TEST_F(DownloadTest, AChunkThatTricklesIsAStallAndTheNextAttemptResumesAfterTheChunksOnDisk) {
    // Size, probe, the first chunk, then the second chunk comes a byte at a time: never quiet for the stall limit,
    // far under the lowest rate. The wall clock moves a second a frame, the trickle a byte every few milliseconds.
    server.FailReply(4, Fault::Trickle);
    const BookPtr bear = BookOf("bear");
    Outcome outcome;
    // Started without waiting for the end, since the test itself has to move the clock while the
    // chunk trickles.
    Download(bear, outcome);
    // The clock may move only once the slow chunk has been asked for; otherwise the seconds
    // counted below would include earlier steps.
    ASSERT_TRUE(RunUntil([&] { return ArchiveRequests().size() >= 4; }));
    int seconds = 0;
    ASSERT_TRUE(RunUntil([&] {
        Platform().AdvanceWallTime(1.0);
        ++seconds;
        // A fifth archive request can only be the probe of the next attempt, so it marks the
        // moment the slow one was given up.
        return ArchiveRequests().size() > 4;
    }));
    // The low rate has to last 30 s before the attempt fails. The upper bound leaves a few frames
    // for the failure to be noticed and the new probe to arrive.
    EXPECT_GE(seconds, 30);
    EXPECT_LE(seconds, 33);
    EXPECT_TRUE(std::ranges::any_of(log.Lines(), [](const Engine::LogMessage& line) {
        return line.text.find("under 1024 bytes a second for 30.0 s") != std::string::npos;
    })) << "it failed as too slow, not as quiet";
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([&] { return outcome.Ends() > 0; }));
    EXPECT_EQ(outcome.successes, 1);
    const auto requests = ArchiveRequests();
    // The first attempt made 2 + 2 requests and the second made 1 + 2. The first chunk was
    // complete on disk, so the second attempt goes on at 1048576.
    ASSERT_EQ(requests.size(), 7U) << "size, probe, two chunks, then a new probe and the two chunks left";
    EXPECT_TRUE(requests[3].target.ends_with("?index=1048576"));
    EXPECT_EQ(requests[4].Header("Range"), "bytes=0-2048");
    EXPECT_TRUE(requests[5].target.ends_with("?index=1048576")) << "the chunk on disk is kept";
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(Assets().GetBookPath(bear)), Testing::TreeOf(entries)));
}

// A server that answers the probe properly and every chunk in one wrong way.
TEST_F(DownloadTest, OnlyANonEmpty206AtTheOffsetAskedForReachesTheArchive) {
    std::string served;
    {
        std::ifstream file(ServedArchive(), std::ios::binary);
        served.assign(std::istreambuf_iterator<char>(file), {});
    }
    const std::string total = std::to_string(served.size());
    // One wrong way to answer a chunk request. The function gets the offset asked for, so the
    // wrong reply can be built relative to it.
    struct Mode {
        const char* why;
        std::function<Testing::HttpReply(std::size_t first)> chunk;
    };
    const std::vector<Mode> modes = {
        {"the whole file", [&](std::size_t) { return Testing::HttpReply{203, served, "application/zip", {}, {}}; }},
        {"an empty range",
         [&](std::size_t first) {
             // The header names the right offset and one byte, as in "bytes 0-0/total", but the
             // body is empty. Accepting it would add nothing and leave the same offset to be
             // fetched again.
             return Testing::HttpReply{
                 206,
                 "",
                 "application/zip",
                 {{"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(first) + "/" + total}},
                 {}};
         }},
        {"the wrong offset",
         [&](std::size_t first) {
             // Header and body agree with each other and differ from the request: for offset 0 the
             // reply is bytes 1-100. Appending them would shift the archive by one byte.
             return Testing::HttpReply{206,
                                       served.substr(first + 1, 100),
                                       "application/zip",
                                       {{"Content-Range", "bytes " + std::to_string(first + 1) + "-" +
                                                              std::to_string(first + 100) + "/" + total}},
                                       {}};
         }},
        {"more than asked for",
         [&](std::size_t first) {
             // The offset is right, but the range runs to the end of the file. For offset 0 that
             // is the whole archive, more than the 1048576 bytes asked for.
             return Testing::HttpReply{206,
                                       served.substr(first),
                                       "application/zip",
                                       {{"Content-Range", "bytes " + std::to_string(first) + "-" +
                                                              std::to_string(served.size() - 1) + "/" + total}},
                                       {}};
         }},
    };
    std::size_t mode = 0;
    // The path is a pattern, hence the escaped dot. A GET route answers HEAD too, so the method
    // has to be checked inside.
    server.Route("GET", "/odd/books/bear/android-ru-lowres\\.zip", [&](const Testing::HttpRequest& request) {
        if (request.method == "HEAD") return Testing::HttpReply{200, served, "application/zip", {}, {}};
        // The probe carries no index parameter, which is how it is told from a chunk. Its correct
        // 206 with the full size makes the downloader go on to chunks.
        if (!request.Param("index")) {
            return Testing::HttpReply{
                206, served.substr(0, 2049), "application/zip", {{"Content-Range", "bytes 0-2048/" + total}}, {}};
        }
        return modes[mode].chunk(std::stoul(*request.Param("index")));
    });
    Assets().url = server.Url("/odd");
    // The route holds mode by reference, so the loop counter itself picks the reply the server
    // gives during each download.
    for (mode = 0; mode < modes.size(); ++mode) {
        Outcome outcome;
        ASSERT_TRUE(RunDownload(BookOf("bear"), outcome)) << modes[mode].why;
        EXPECT_EQ(outcome.failures, 1) << modes[mode].why;
        std::error_code error;
        // With an error code, file_size returns the largest possible value for a missing file. A
        // result of 0 therefore means that the file exists and got no byte.
        EXPECT_EQ(fs::file_size(Assets().dataPath + "bear-ru.zip", error), 0U) << modes[mode].why;
    }
}

// A server that gives a small size for the room check and then a huge archive in its ranges gets no byte written:
// the disk was checked for the small one.
TEST_F(DownloadTest, AnArchiveLargerThanTheSizeItsRoomWasCheckedForIsNotFetched) {
    // This is 314572800 as text, the same figure the log message below has to contain.
    const std::string huge = std::to_string(300U * 1024U * 1024U);
    server.Route("GET", "/liar/books/bear/android-ru-lowres\\.zip", [&](const Testing::HttpRequest& request) {
        if (request.method == "HEAD") return Testing::HttpReply{200, std::string(100, 'z'), "application/zip", {}, {}};
        // Without an index the reply is the probe's 2049 bytes, 0-2048; with one it is a full
        // chunk. Both give the huge total, so the mismatch with the 100 bytes from HEAD is visible
        // at the probe.
        const std::size_t first = request.Param("index") ? std::stoul(*request.Param("index")) : 0;
        return Testing::HttpReply{
            206,
            std::string(first == 0 && !request.Param("index") ? 2049 : 1048576, '\0'),
            "application/zip",
            {{"Content-Range", "bytes " + std::to_string(first) + "-" +
                                   std::to_string(first + (request.Param("index") ? 1048575 : 2048)) + "/" + huge}},
            {}};
    });
    Assets().url = server.Url("/liar");
    log.Allow("the archive is 314572800 bytes"); // once for each attempt
    Outcome outcome;
    ASSERT_TRUE(RunDownload(BookOf("bear"), outcome));
    EXPECT_EQ(outcome.failures, 1);
    std::error_code error;
    // Either no archive or an empty one is accepted here, so existence is checked before the size
    // is read.
    EXPECT_EQ(fs::exists(Assets().dataPath + "bear-ru.zip", error) ? fs::file_size(Assets().dataPath + "bear-ru.zip")
                                                                   : 0U,
              0U)
        << "nothing of the huge archive";
    for (const auto& request : ArchiveRequests())
        EXPECT_FALSE(request.Param("index")) << "no chunk was asked for";
}

// With no Content-Range in the probe's reply there is no total to fetch towards. No chunk is asked
// for, and the file already on disk, if there is one, goes to the unpacker.
TEST_F(DownloadTest, AProbeWithoutARangeLeavesTheArchiveAsItIsToTheUnpacking) {
    server.Route("GET", "/plain/books/bear/android-ru-lowres\\.zip", [&](const Testing::HttpRequest&) {
        return Testing::HttpReply{203, {}, "application/zip", {}, ServedArchive()};
    });
    Assets().url = server.Url("/plain");
    Outcome nothing;
    log.Expect("Unzip");
    ASSERT_TRUE(RunDownload(BookOf("bear"), nothing));
    EXPECT_EQ(nothing.failures, 1) << "no archive to unpack";

    std::filesystem::create_directories(Assets().dataPath);
    // The server answers as before; only the complete archive on disk turns the failure into a
    // success.
    fs::copy_file(ServedArchive(), Assets().dataPath + "bear-ru.zip");
    Outcome whole;
    ASSERT_TRUE(RunDownload(BookOf("bear"), whole));
    EXPECT_EQ(whole.successes, 1);
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(Assets().GetBookPath("bear")), Testing::TreeOf(entries)));
}

TEST_F(DownloadTest, AnArchiveThatEscapesItsFolderFailsWholeAndIsDropped) {
    // The harmless entry comes first, so it could already be unpacked when the second one is
    // refused. The book folder must still not appear.
    WriteArchive("wolf", {{"out.data", "o"}, {"../../../escaped.txt", "x"}});
    Outcome outcome;
    log.Expect("leaves the target folder");
    ASSERT_TRUE(RunDownload(BookOf("wolf"), outcome, "/books/wolf/"));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(fs::exists(Assets().dataPath + "wolf-ru"));
    EXPECT_FALSE(fs::exists(Assets().dataPath + "wolf-ru.zip")) << "a bad archive would fail every retry";
    // Searches the whole home folder, since the place the entry would land in depends on how deep
    // the unpacking folder lies.
    for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
        EXPECT_NE(entry.path().filename(), "escaped.txt") << entry.path();

    Outcome refused;
    log.Expect("names no folder");
    // No frame runs between this call and the check, so the failure must be reported from inside
    // DownloadBook, before the download is counted as running.
    Download(BookOf("../bear"), refused);
    EXPECT_EQ(refused.failures, 1) << "refused at once";
    EXPECT_EQ(Assets().DownloadsInProgress(), 0);
}

TEST_F(DownloadTest, ACancelDuringUnpackingEndsTheDownloadAndTheNextOneStartsClean) {
    // Every worker of the pool waits, so the unpacking job is queued until the test lets it run.
    std::latch release(1);
    // There must be at least as many waiting jobs as the pool has workers. A free worker would
    // unpack the book before the cancel.
    for (int i = 0; i < 8; ++i)
        Runtime().Pool().Submit([&release] { release.wait(); });
    const BookPtr bear = BookOf("bear");
    Outcome outcome;
    Download(bear, outcome);
    // The blocked pool cannot send unpacking progress, so 0.9 has to come from the fetching. The
    // two frames after it let the unpacking job get into the queue.
    ASSERT_TRUE(RunUntil([&] { return !outcome.progress.empty() && outcome.progress.back() >= 0.9f; }));
    Frames(2);
    outcome.cancel();
    Frames(2);
    // The cancel is reported at once, while the job is still stuck in the queue, and the count of
    // running downloads drops without waiting for it.
    EXPECT_EQ(outcome.cancels, 1);
    EXPECT_EQ(outcome.Ends(), 1);
    EXPECT_EQ(Assets().DownloadsInProgress(), 0);

    Outcome again;
    // Both downloads unpack to the same folders. If the second did not wait, the cancelled job
    // could remove or overwrite its files once it runs.
    Download(bear, again);
    Frames(10);
    EXPECT_EQ(again.Ends(), 0) << "waits for the cancelled unpacking of the same book";
    release.count_down();
    ASSERT_TRUE(RunUntil([&] { return again.Ends() > 0; }));
    EXPECT_EQ(again.successes, 1);
    EXPECT_EQ(outcome.Ends(), 1) << "the cancelled download reports nothing more";
    EXPECT_TRUE(Testing::SameTree(Testing::ReadTree(Assets().GetBookPath(bear)), Testing::TreeOf(entries)));
    EXPECT_FALSE(fs::exists(Assets().dataPath + "bear-ru-tmp"));
}

TEST_F(DownloadTest, AFullDiskGivesItsAlertPausesTheQueueAndKeepsThePartialArchive) {
    std::filesystem::create_directories(Assets().dataPath);
    {
        std::ofstream partial(Assets().dataPath + "bear-ru.zip", std::ios::binary);
        std::ifstream served(ServedArchive(), std::ios::binary);
        std::string chunk(AssetsManager::CHUNK_SIZE, '\0');
        served.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        partial.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    Assets().prefs().Set("downloading-version-bear", 1);
    // The archive itself would fit, but the unpacked files need room beside it. The check must
    // fail before anything is written.
    Platform().SetFreeSpace(ArchiveSize()); // room for the archive, not for 2.2 times it
    Outcome outcome;
    ASSERT_TRUE(RunDownload(BookOf("bear"), outcome));
    // A full disk ends the download as a cancel, not as a failure, and the user learns the reason
    // from the alert.
    EXPECT_EQ(outcome.cancels, 1);
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].messageTerm, "alert_no_free_space_msg");
    EXPECT_EQ(alerts[0].okTerm, "alert_btn_okay");
    EXPECT_EQ(fs::file_size(Assets().dataPath + "bear-ru.zip"), AssetsManager::CHUNK_SIZE) << "nothing lost";
    EXPECT_TRUE(Assets().IsPartiallyDownloaded(BookOf("bear")));

    // Takes the set limit away again, so the second download passes the room check and resumes.
    Platform().SetFreeSpace(std::nullopt);
    Outcome resumed;
    ASSERT_TRUE(RunDownload(BookOf("bear"), resumed));
    EXPECT_EQ(resumed.successes, 1);
    // Counts over both downloads: neither may ask for offset 0, because that chunk was on disk
    // from the start.
    EXPECT_EQ(std::ranges::count_if(ArchiveRequests(), [](const auto& r) { return r.target.ends_with("?index=0"); }), 0)
        << "the chunk on disk is not fetched again";
}

TEST_F(DownloadTest, AnUnknownSizeGivesTheNoConnectionAlert) {
    Outcome outcome;
    log.Expect("getWebAssetSize");
    // No archive is written for this book, so the size request brings no size. The download ends
    // as a cancel with an alert, before any probe.
    ASSERT_TRUE(RunDownload(BookOf("fox"), outcome, "/books/fox/"));
    EXPECT_EQ(outcome.cancels, 1);
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].messageTerm, "error_no_internet_connection_popup_text");
}

TEST_F(DownloadTest, TenDownloadsAtOnceRefuseAnEleventhAndTouchNothing) {
    // Setting the count also switches the screen's sleep: off while downloads run, back to the
    // system setting at 0.
    Assets().SetDownloadsInProgress(AssetsManager::SIMULTANEOUS_DOWNLOADS_COUNT);
    EXPECT_EQ(Platform().SleepTimeout(), Engine::Platform::NEVER_SLEEP);
    Outcome outcome;
    Download(BookOf("bear"), outcome);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error, AssetsManager::Error::QUEUE_IS_FULL);
    EXPECT_FALSE(outcome.cancel);
    EXPECT_EQ(Assets().DownloadsInProgress(), AssetsManager::SIMULTANEOUS_DOWNLOADS_COUNT);
    // -1 stands for a book that was never downloaded; the refused call must not have noted a
    // version.
    EXPECT_EQ(BookOf("bear")->DownloadedVersion(), -1);
    Assets().SetDownloadsInProgress(0);
    EXPECT_EQ(Platform().SleepTimeout(), Engine::Platform::SYSTEM_SLEEP_SETTING);
}

TEST_F(DownloadTest, TheSpaceRuleAndTheUnpackersMessages) {
    // The size counts in units of 1 << 20 bytes. With the reserve the need is 2.2 * 100 = 220
    // units, so 219 is too little and exactly 220 is enough.
    Assets().downloadingBookSize = 100.0f;
    Platform().SetFreeSpace(std::uint64_t{219} << 20);
    EXPECT_FALSE(Assets().HasSpaceForBook(AssetsManager::DELTA_RESERVED_SIZE));
    Platform().SetFreeSpace(std::uint64_t{220} << 20);
    EXPECT_TRUE(Assets().HasSpaceForBook(AssetsManager::DELTA_RESERVED_SIZE));
    Assets().downloadingBookSize = -1.0f;
    EXPECT_FALSE(Assets().HasSpaceForBook(0.0f)) << "an unknown size never passes";

    // A message is a path, a bar and a percentage. An empty path, a percentage that is no number
    // and a missing bar are each ignored without creating the map.
    Assets().UnzipProgressCallback("|50");
    Assets().UnzipProgressCallback("/books/bear-ru-tmp|half");
    Assets().UnzipProgressCallback("no bar");
    EXPECT_FALSE(Assets().unzipProgressMap.has_value());
    // The last bar is the separator, since a path may contain bars itself: "/a|b/c|75" gives the
    // path "/a|b/c" and 75 / 100 = 0.75.
    Assets().UnzipProgressCallback("/a|b/c|75");
    ASSERT_TRUE(Assets().unzipProgressMap.has_value());
    EXPECT_EQ(Testing::Held(Assets().unzipProgressMap).at("/a|b/c"), 0.75f);
}

} // namespace
