/*
 * Runs the disk helpers against real folders and the fixture's platform. The first test covers
 * free and total space, the second recursive size and copying. The steps of the second share one
 * source tree that a later copy adds to, so their order matters.
 */
#include "foundation/helpers/DiskUtils2.h"

#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class DiskUtils2Test : public Testing::EngineFixture {};

TEST_F(DiskUtils2Test, StorageQueriesAnswerForTheDataFolder) {
    EXPECT_EQ(DiskUtils2::GetAndroidVersion(), Engine::ANDROID_API_LEVEL);
    EXPECT_EQ(DiskUtils2::GetFilesPaths(), std::vector<std::string>{Platform().DataFolder().string()});

    const std::int64_t free = DiskUtils2::GetFreeDiskSpace();
    const std::int64_t total = DiskUtils2::GetTotalDiskSpace();
    EXPECT_GT(free, 0);
    EXPECT_GE(total, free);
    EXPECT_GT(DiskUtils2::GetFreeDiskSpace(fs::temp_directory_path().string()), 0);
    // The same free space as the platform reports to the downloads.
    Platform().SetFreeSpace(std::uint64_t{12345});
    EXPECT_EQ(DiskUtils2::GetFreeDiskSpace(), 12345);
    Platform().SetFreeSpace(std::nullopt);

    log.Expect("DiskUtil: Error occured while trying to get available disk space\n");
    // Failure gives -1, so it cannot be taken for a full disk with 0 bytes free.
    EXPECT_EQ(DiskUtils2::GetFreeDiskSpace("/no/such/volume"), -1);
}

TEST_F(DiskUtils2Test, TreesAreCopiedAndMeasuredWithoutLeavingThem) {
    const Testing::TempFolder source;
    const Testing::TempFolder outside;
    source.Write("book/out.data", "12345");
    source.Write("book/pages/1.webp", "1234567890");
    source.Write("cover.png", "abc");
    outside.Write("secret.txt", "do not copy me");
    fs::create_symlink(outside.Path(), source.Path() / "book" / "linked");
    fs::create_symlink(outside.Path() / "secret.txt", source.Path() / "secret.txt");
    // 5 + 10 + 3 = 18 bytes. Following the two links would add the 14 bytes of secret.txt twice
    // and give 46.
    EXPECT_EQ(DiskUtils2::GetDirectorySize(source.Path()), 18);
    EXPECT_EQ(DiskUtils2::GetDirectorySize(source.Path() / "missing"), 0);

    const Testing::TempFolder target;
    target.Write("copy/cover.png", "old");
    // The flag stops the copy when it is true, so false lets it run to the end.
    const std::atomic<bool> keepGoing{false};
    DiskUtils2::CopyFilesRecursively(source.Path(), target.Path() / "copy", keepGoing);
    EXPECT_EQ(DiskUtils2::GetDirectorySize(target.Path() / "copy"), 18) << "links are not followed";
    EXPECT_EQ(fs::file_size(target.Path() / "copy" / "cover.png"), 3U) << "files are overwritten";
    EXPECT_TRUE(fs::exists(target.Path() / "copy" / "book" / "pages" / "1.webp"));
    EXPECT_FALSE(fs::exists(target.Path() / "copy" / "secret.txt"));

    // A target inside the source is not copied into itself.
    DiskUtils2::CopyFilesRecursively(source.Path(), source.Path() / "backup", keepGoing);
    EXPECT_FALSE(fs::exists(source.Path() / "backup" / "backup"));
    EXPECT_TRUE(fs::exists(source.Path() / "backup" / "book" / "out.data"));

    const std::atomic<bool> cancelled{true};
    DiskUtils2::CopyFilesRecursively(source.Path(), target.Path() / "cancelled", cancelled);
    // The target folder is made even when the copy is cancelled from the start; is_empty would
    // throw if it were absent.
    EXPECT_TRUE(fs::is_empty(target.Path() / "cancelled"));
    // A missing source throws here, whereas GetDirectorySize answers 0 for one.
    EXPECT_THROW(DiskUtils2::CopyFilesRecursively(source.Path() / "missing", target.Path() / "x", keepGoing),
                 fs::filesystem_error);
}

} // namespace
