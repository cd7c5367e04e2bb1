/*
 * Writes small zip archives into a temporary folder and checks what extracting and inspecting them
 * gives: the files on disk, the progress reported and the kind of failure. Each test runs on its
 * own fixture, whose archive and target folder sit side by side, so an entry that climbs out of
 * the target would land where the test can see it. Inspection judges an archive without a target,
 * while extraction needs one. Faults visible in the entry list must leave no target folder at all;
 * those that show only while data is inflated may leave part of the output behind.
 */
#include "engine/platform/ZipExtractor.h"

#include "support/TempFolder.h"
#include "support/ZipFile.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using Engine::ZipExtractor;
using Testing::ZipEntry;

namespace {

class ZipExtractorTest : public ::testing::Test {
protected:
    // Every call writes to the same book.zip, so a test that loops over cases replaces the archive
    // each time, and that fixed path names the latest one. Entries are stored uncompressed unless
    // compress is set.
    std::filesystem::path Archive(const std::vector<ZipEntry>& entries, bool compress = false) {
        const auto path = folder.Path() / "book.zip";
        Testing::WriteZip(path, entries, compress);
        return path;
    }

    // Must stay declared before target: members are initialised in declaration order, and target
    // is built from this folder's path.
    Testing::TempFolder folder;
    const std::filesystem::path target = folder.Path() / "book-tmp";
};

TEST_F(ZipExtractorTest, UnpacksFilesAndFoldersAndCountsUpToOneHundred) {
    const std::vector<ZipEntry> entries = {{"out.data", std::string(5000, 'p')},
                                           {"pages/", ""},
                                           {"pages/1/cover.png", std::string(20000, 'c')},
                                           {"./sounds/a.ogg", "ogg"}};
    std::vector<int> percents;
    const auto result = ZipExtractor::Extract(Archive(entries, true), target, [&](int p) { percents.push_back(p); });
    ASSERT_TRUE(result.Ok()) << result.message;
    // The tree lists files only, so the empty-bodied "pages/" entry is missing here and gets its
    // own check below. The leading "./" of the sound's name is dropped on disk.
    EXPECT_EQ(Testing::ReadTree(target), (std::map<std::string, std::string>{{"out.data", entries[0].content},
                                                                             {"pages/1/cover.png", entries[2].content},
                                                                             {"sounds/a.ogg", "ogg"}}));
    EXPECT_TRUE(std::filesystem::is_directory(target / "pages"));
    // An assertion that stops the test, because front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::ranges::is_sorted(percents));
    // Sorted and without equal neighbours together mean strictly rising: 0, 40, 40, 100 would pass
    // the line above but fail here.
    EXPECT_EQ(std::ranges::adjacent_find(percents), percents.end()) << "each percent once";
}

TEST_F(ZipExtractorTest, AnEscapingEntryOrALinkFailsTheWholeArchiveBeforeAnythingIsWritten) {
    // The harmless entry comes first in each case, so an extractor that checked names only as it
    // wrote them would already have left good.txt behind. The second entry is the offender, hence
    // entries[1] in the messages.
    const std::vector<std::vector<ZipEntry>> unsafe = {
        {{"good.txt", "g"}, {"../outside.txt", "x"}},
        {{"good.txt", "g"}, {"pages/../../outside.txt", "x"}},
        {{"good.txt", "g"}, {"/tmp/absolute.txt", "x"}},
        {{"good.txt", "g"}, {"pages/link", "/etc", true}},
    };
    for (const auto& entries : unsafe) {
        std::filesystem::remove_all(target);
        const auto result = ZipExtractor::Extract(Archive(entries), target);
        EXPECT_EQ(result.failure, ZipExtractor::Failure::Unsafe) << entries[1].name;
        EXPECT_FALSE(std::filesystem::exists(target)) << entries[1].name;
        // Both climbing names lead here: one step up from book-tmp, or into pages and two steps
        // up, ends in the folder that holds the target.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "outside.txt"));
    }
}

TEST_F(ZipExtractorTest, AMissingCutOrDamagedArchiveIsUnreadable) {
    EXPECT_EQ(ZipExtractor::Extract(folder.Path() / "none.zip", target).failure, ZipExtractor::Failure::Unreadable);

    // Stored rather than compressed, so that the run of letters can be found in the raw bytes
    // further down.
    const auto path = Archive({{"page.txt", std::string(4000, 'a')}});
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    // A zip keeps its central directory at the end, so the first half alone has lost the list of
    // entries.
    folder.Write("cut.zip", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(ZipExtractor::Extract(folder.Path() / "cut.zip", target).failure, ZipExtractor::Failure::Unreadable);

    // A stored entry's bytes follow its local header; one changed byte fails the checksum.
    std::string damaged = bytes;
    // Ten bytes into the run is well inside the 4000 bytes of content, so headers and sizes stay
    // valid and only the data is wrong.
    damaged[damaged.find("aaaa") + 10] = 'b';
    folder.Write("damaged.zip", damaged);
    EXPECT_EQ(ZipExtractor::Extract(folder.Path() / "damaged.zip", target).failure, ZipExtractor::Failure::Unreadable);
}

TEST_F(ZipExtractorTest, AFileThatCannotBeWrittenIsAWriteFailure) {
    // A file where the target folder should be.
    folder.Write("book-tmp", "in the way");
    const auto result = ZipExtractor::Extract(Archive({{"page.txt", "p"}}), target);
    EXPECT_EQ(result.failure, ZipExtractor::Failure::WriteFailed);
}

TEST_F(ZipExtractorTest, NamesThatNoFolderCanHoldAreMalformedAndNothingIsWritten) {
    const std::string longName(256, 'n');
    // A name cannot be both a file and a folder, whichever comes first in the archive. The last
    // two cases have parts longer than the 255 characters accepted at the end of this test; the
    // 'd' and 'e' name is also 1041 characters long as a whole.
    const std::vector<std::vector<ZipEntry>> malformed = {
        {{"pics", "a file"}, {"pics/a.png", "p"}},
        {{"pics/a.png", "p"}, {"pics", "a file"}},
        {{"pages/1", "a file"}, {"pages/1/", ""}},
        {{"good.txt", "g"}, {"pages/" + longName + ".png", "p"}},
        {{"good.txt", "g"}, {std::string(520, 'd') + "/" + std::string(520, 'e'), "p"}},
    };
    for (const auto& entries : malformed) {
        std::filesystem::remove_all(target);
        const auto result = ZipExtractor::Extract(Archive(entries), target);
        EXPECT_EQ(result.failure, ZipExtractor::Failure::Malformed) << result.message;
        EXPECT_FALSE(std::filesystem::exists(target)) << result.message;
        // Inspection reaches the same verdict with no target given, so the names are judged from
        // the archive alone.
        EXPECT_EQ(ZipExtractor::Inspect(folder.Path() / "book.zip").result.failure, ZipExtractor::Failure::Malformed);
    }
    // A name of exactly the longest length a folder takes is fine.
    const auto fits = ZipExtractor::Extract(Archive({{"pages/" + std::string(255, 'n'), "p"}}), target);
    EXPECT_TRUE(fits.Ok()) << fits.message;
}

TEST_F(ZipExtractorTest, WhatAnArchiveDeclaresIsHeldToTheLimitsBeforeAnythingIsWritten) {
    const std::vector<ZipEntry> entries = {
        {"out.data", std::string(3000, 'o')}, {"pages/", ""}, {"pages/1.png", std::string(5000, 'p')}};
    const auto path = Archive(entries, true);
    const ZipExtractor::Survey survey = ZipExtractor::Inspect(path);
    ASSERT_TRUE(survey.result.Ok()) << survey.result.message;
    // 3000 + 0 + 5000: the folder adds no bytes but does count as an entry.
    EXPECT_EQ(survey.bytes, 8000U);
    EXPECT_EQ(survey.entries, 3U);

    struct Case {
        ZipExtractor::Limits limits;
        bool fits;
    };
    // Limits are given as largest entry, total bytes and number of entries. The first case sits
    // exactly on all three and passes, so each limit is inclusive; every other case lowers one of
    // them by one.
    const std::vector<Case> cases = {
        {{5000, 8000, 3}, true},
        {{4999, 8000, 3}, false}, // one entry too large
        {{5000, 7999, 3}, false}, // the whole too large
        {{5000, 8000, 2}, false}, // too many entries
    };
    for (const auto& [limits, fits] : cases) {
        // Clears what the passing case unpacked; otherwise the check that a refused archive leaves
        // no target would fail.
        std::filesystem::remove_all(target);
        EXPECT_EQ(ZipExtractor::Inspect(path, limits).result.Ok(), fits);
        const auto result = ZipExtractor::Extract(path, target, {}, limits);
        EXPECT_EQ(result.Ok(), fits) << result.message;
        if (fits) continue;
        EXPECT_EQ(result.failure, ZipExtractor::Failure::TooLarge);
        EXPECT_FALSE(std::filesystem::exists(target));
    }

    // Sizes near the top of the range do not wrap round when they are added up.
    Testing::DeclareSize(path, "out.data", 0xFFFFFFF0U);
    Testing::DeclareSize(path, "pages/1.png", 0xFFFFFFF0U);
    // The entry limit is out of the way, so only the total can refuse. Two sizes of 4294967280
    // make 8589934560, above the 4294967296 allowed; a 32-bit sum would wrap to 4294967264 and
    // seem to fit.
    EXPECT_EQ(ZipExtractor::Inspect(path, {UINT64_MAX, 0x100000000ULL, 10}).result.failure,
              ZipExtractor::Failure::TooLarge);
}

TEST_F(ZipExtractorTest, AnEntryThatInflatesBeyondWhatItDeclaresIsCutOffThere) {
    const auto path = Archive({{"out.data", "o"}, {"pages/1.png", std::string(2'000'000, 'z')}}, true);
    Testing::DeclareSize(path, "pages/1.png", 1000);
    const auto survey = ZipExtractor::Inspect(path);
    ASSERT_TRUE(survey.result.Ok()) << "the lie shows only when it is inflated";
    // One byte for out.data plus the declared 1000, not the two million that are really there:
    // inspection goes by the declared sizes.
    EXPECT_EQ(survey.bytes, 1001U);

    const auto result = ZipExtractor::Extract(path, target);
    EXPECT_EQ(result.failure, ZipExtractor::Failure::TooLarge) << result.message;
    std::error_code error;
    // With an error code, file_size does not throw but returns the largest value on failure, so
    // this also requires that the cut-off file exists.
    EXPECT_LE(std::filesystem::file_size(target / "pages/1.png", error), 1000U) << "no byte beyond the declared size";
}

TEST_F(ZipExtractorTest, AnEntryThatEndsShortOfWhatItDeclaresIsMalformed) {
    const auto path = Archive({{"out.data", std::string(1000, 'o')}}, true);
    // The opposite lie to the test above: 1000 real bytes against 500,000 declared. Too little
    // data counts as malformed, too much as too large.
    Testing::DeclareSize(path, "out.data", 500'000);
    const auto result = ZipExtractor::Extract(path, target);
    EXPECT_EQ(result.failure, ZipExtractor::Failure::Malformed) << result.message;
}

} // namespace
