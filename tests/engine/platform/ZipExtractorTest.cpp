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
    std::filesystem::path Archive(const std::vector<ZipEntry>& entries, bool compress = false) {
        const auto path = folder.Path() / "book.zip";
        Testing::WriteZip(path, entries, compress);
        return path;
    }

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
    EXPECT_EQ(Testing::ReadTree(target), (std::map<std::string, std::string>{{"out.data", entries[0].content},
                                                                             {"pages/1/cover.png", entries[2].content},
                                                                             {"sounds/a.ogg", "ogg"}}));
    EXPECT_TRUE(std::filesystem::is_directory(target / "pages"));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::ranges::is_sorted(percents));
    EXPECT_EQ(std::ranges::adjacent_find(percents), percents.end()) << "each percent once";
}

TEST_F(ZipExtractorTest, AnEscapingEntryOrALinkFailsTheWholeArchiveBeforeAnythingIsWritten) {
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
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "outside.txt"));
    }
}

TEST_F(ZipExtractorTest, AMissingCutOrDamagedArchiveIsUnreadable) {
    EXPECT_EQ(ZipExtractor::Extract(folder.Path() / "none.zip", target).failure, ZipExtractor::Failure::Unreadable);

    const auto path = Archive({{"page.txt", std::string(4000, 'a')}});
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    folder.Write("cut.zip", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(ZipExtractor::Extract(folder.Path() / "cut.zip", target).failure, ZipExtractor::Failure::Unreadable);

    // A stored entry's bytes follow its local header; one changed byte fails the checksum.
    std::string damaged = bytes;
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

} // namespace
