// Archives that a bad or broken store may serve, through the download queue as the shelf starts a download.
#include "StoreFixture.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

using BookStore::AssetsManager;
using BookStore::BooksDownloadManager;
using BookStore::ServiceAlert;
using BookStore::Structure::BookPtr;
using Testing::BookOf;
using Testing::ZipEntry;

namespace {

namespace fs = std::filesystem;

class HostileArchiveTest : public Testing::StoreFixture {
protected:
    HostileArchiveTest() {
        WriteArchive("bear", {{"out.data", Testing::Noise(3000, 1)}, {"pages/1.png", Testing::Noise(5000, 2)}});
        Start();
        bool registered = false;
        BookStore::AccountManager::Instance()->Initialize([&](bool) { registered = true; });
        EXPECT_TRUE(RunUntil([&] { return registered; }));
        Frames(1);
    }

    AssetsManager& Assets() { return *AssetsManager::Instance(); }
    BooksDownloadManager& Queue() { return *BooksDownloadManager::Instance(); }
    fs::path Served(const std::string& key) const {
        return storeFolder.Path() / "books" / key / "android-ru-lowres.zip";
    }

    // Downloads the book through the queue until the queue lets it go.
    void RunDownload(const BookPtr& book) {
        Queue().DownloadBook(book);
        ASSERT_TRUE(RunUntil([&] { return !Queue().InDownloadQueue(book) && Queue().DownloadingBook() == nullptr; }));
        Frames(2);
    }

    // A bad archive: the download failed with the error alert, nothing of it is left, and a sound book afterwards
    // still downloads.
    void ExpectDropped(const std::string& key, const std::string& why) {
        const BookPtr book = BookOf(key);
        EXPECT_FALSE(Assets().IsBookDownloaded(book)) << why;
        EXPECT_FALSE(fs::exists(Assets().GetBookPath(book))) << why;
        EXPECT_FALSE(fs::exists(Assets().GetBookPath(book) + ".zip"))
            << why << ": a bad archive would fail every retry";
        EXPECT_FALSE(fs::exists(Assets().GetBookPath(book) + "-tmp")) << why;
        EXPECT_EQ(book->DownloadProgress(), 1.0f) << why << ": ended without completing (2, capped on reading)";
        ASSERT_EQ(alerts.size(), 1U) << why;
        EXPECT_EQ(alerts[0].window, ServiceAlert::Window::ConnectionError) << why;
        EXPECT_NE(alerts[0].messageTerm, "alert_no_free_space_msg") << why;
        alerts.clear();
    }
};

TEST_F(HostileArchiveTest, MalformedArchivesAreBadArchivesNotAFullDisk) {
    struct Case {
        const char* why;
        std::vector<ZipEntry> entries;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"a file that is also a folder", {{"out.data", "o"}, {"pics", "a file"}, {"pics/a.png", "p"}}, "both a file"},
        {"a name of 256 bytes", {{"out.data", "o"}, {"pics/" + std::string(256, 'n') + ".png", "p"}}, "too long"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string key = "bad" + std::to_string(i);
        WriteArchive(key, cases[i].entries);
        log.Expect(cases[i].logged);
        RunDownload(BookOf(key));
        ExpectDropped(key, cases[i].why);
    }
    const BookPtr bear = BookOf("bear");
    RunDownload(bear);
    EXPECT_TRUE(Assets().IsBookDownloaded(bear));
}

TEST_F(HostileArchiveTest, ABombIsRefusedBeforeItFillsTheDisk) {
    // Declared beyond what one entry of a book may hold.
    WriteArchive("huge", {{"out.data", "o"}, {"pages/1.png", std::string(4000, 'z')}}, true);
    Testing::DeclareSize(Served("huge"), "pages/1.png", 0xFFFFFF00U);
    log.Expect("more than");
    RunDownload(BookOf("huge"));
    ExpectDropped("huge", "an entry declared past the limit");

    // Declares 1,000 bytes, inflates to 8 MB: cut off at the thousandth byte.
    WriteArchive("liar", {{"out.data", "o"}, {"pages/1.png", std::string(8'000'000, 'z')}}, true);
    Testing::DeclareSize(Served("liar"), "pages/1.png", 1000);
    ASSERT_LT(fs::file_size(Served("liar")), 100'000U);
    log.Expect("inflates beyond");
    RunDownload(BookOf("liar"));
    ExpectDropped("liar", "an entry that inflates beyond what it declares");
}

TEST_F(HostileArchiveTest, AnArchiveThatWouldNotFitUnpackedWaitsForRoomWithoutWritingIt) {
    // 8 MB of pictures in an archive of a few kilobytes: the disk has room for 2.2 times the archive, not for what
    // it unpacks to.
    WriteArchive("deep", {{"out.data", "o"}, {"pages/1.png", std::string(8'000'000, 'z')}}, true);
    const std::uintmax_t archive = fs::file_size(Served("deep"));
    Platform().SetFreeSpace(std::uint64_t{4} << 20);
    ASSERT_GT(std::uint64_t{4} << 20, 3 * archive);
    const BookPtr deep = BookOf("deep");
    Queue().DownloadBook(deep);
    ASSERT_TRUE(RunUntil([&] { return !alerts.empty(); }));
    Frames(5);
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].messageTerm, "alert_no_free_space_msg");
    EXPECT_TRUE(Queue().IsPaused(deep)) << "the queue is paused, not retrying";
    EXPECT_FALSE(fs::exists(Assets().GetBookPath(deep) + "-tmp")) << "nothing was unpacked";
    EXPECT_EQ(fs::file_size(Assets().GetBookPath(deep) + ".zip"), archive) << "the sound archive stays";

    alerts.clear();
    Platform().SetFreeSpace(std::nullopt);
    Queue().ResumeDownloading(deep);
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(deep); }));
    EXPECT_EQ(fs::file_size(Assets().GetBookPath(deep) + "/pages/1.png"), 8'000'000U);
}

TEST_F(HostileArchiveTest, WhatAKilledUnpackingLeftIsClearedAtStart) {
    const BookPtr bear = BookOf("bear");
    RunDownload(bear);
    ASSERT_TRUE(Assets().IsBookDownloaded(bear));
    const fs::path data = Assets().dataPath;
    Kill();
    // An unpacking of the fox and an update of the bear, both killed half way, and a partial archive to resume.
    for (const char* left : {"fox-ru-tmp/pages", "bear-ru-tmp/pages"}) {
        fs::create_directories(data / left);
        std::ofstream(data / left / "1.png") << std::string(10'000, 'p');
    }
    std::ofstream(data / "owl-ru.zip") << "the first bytes of an archive";
    Start();
    EXPECT_FALSE(fs::exists(data / "fox-ru-tmp"));
    EXPECT_FALSE(fs::exists(data / "bear-ru-tmp"));
    EXPECT_TRUE(fs::exists(data / "owl-ru.zip")) << "a partial archive is resumed later, not cleared";
    EXPECT_TRUE(Assets().IsBookDownloaded(bear)) << "the book folder stays";
}

} // namespace
