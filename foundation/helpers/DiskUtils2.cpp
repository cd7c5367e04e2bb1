/*
 * Measures volumes and folders, lists the app's storage folders and copies folder trees. The
 * volume queries ask about a path on the running engine's platform and report failure as -1 with a
 * logged line. The copy throws instead, and the folder size returns whatever it could add up.
 * Copying handles the subfolders of each folder before its files and polls a flag that another
 * thread may set.
 */
#include "foundation/helpers/DiskUtils2.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

const Engine::Platform& CurrentPlatform() {
    return Engine::Runtime::Current().GetPlatform();
}

// The size of the volume in bytes, or -1 with the system's reason in `why`.
std::int64_t VolumeSize(const fs::path& path, std::string& why) {
    struct statvfs volume{};
    if (::statvfs(path.c_str(), &volume) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    // f_blocks counts units of f_frsize, not of f_bsize. Both are widened before multiplying:
    // 16,000,000 blocks of 4,096 bytes make 65,536,000,000, which 32 bits cannot hold.
    return static_cast<std::int64_t>(volume.f_blocks) * static_cast<std::int64_t>(volume.f_frsize);
}

// is_directory looks through a link at what it points to, so a linked folder passes the first test
// and needs the second to be left out.
bool IsRealFolder(const fs::directory_entry& entry) {
    return entry.is_directory() && !entry.is_symlink();
}

bool IsRealFile(const fs::directory_entry& entry) {
    return entry.is_regular_file() && !entry.is_symlink();
}

} // namespace

// Asks the platform, as the download's room check does, so that both see the same free space.
std::int64_t DiskUtils2::GetFreeDiskSpace(std::string_view path) {
    const Engine::Platform& platform = CurrentPlatform();
    const fs::path volume = path.empty() ? platform.DataFolder() : fs::path(path);
    const std::optional<std::uint64_t> bytes = platform.FreeSpace(volume);
    if (!bytes) {
        Engine::Log::Error("DiskUtil: Error occured while trying to get available disk space\n{} cannot be measured",
                           volume.string());
        return -1;
    }
    // Capped before the cast, since a larger count would turn negative and look like the failure
    // result.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(*bytes, std::numeric_limits<std::int64_t>::max()));
}

std::int64_t DiskUtils2::GetTotalDiskSpace() {
    std::string why;
    const std::int64_t bytes = VolumeSize(CurrentPlatform().DataFolder(), why);
    if (bytes < 0) Engine::Log::Error("DiskUtil: Error occured while trying to get total disk space\n{}", why);
    return bytes;
}

std::vector<std::string> DiskUtils2::GetFilesPaths() {
    const Engine::Platform& platform = CurrentPlatform();
    const std::string fallback = platform.DataFolder().string();
    // Level 18 itself still gets the fallback; the platform's list is used from 19 on.
    if (GetAndroidVersion() <= FILES_FOLDERS_API_LEVEL) return {fallback};
    std::vector<std::string> paths;
    try {
        for (const fs::path& folder : platform.FilesFolders()) {
            if (!folder.empty()) paths.push_back(fs::absolute(folder).string());
        }
    } catch (const fs::filesystem_error& error) {
        Engine::Log::Error("DiskUtils: Error occured while trying to get app external files paths. The persistent "
                           "data folder will be used.\n{}",
                           error.what());
        return {fallback};
    }
    // A list of nothing but empty paths ends here too, so the caller gets at least one path in
    // every case.
    if (paths.empty()) return {fallback};
    return paths;
}

int DiskUtils2::GetAndroidVersion() {
    return CurrentPlatform().Device().apiLevel;
}

namespace {

// `root` is the top target: a target inside the source is not copied into itself.
void CopyTree(const fs::path& source, const fs::path& target, const fs::path& root, const std::atomic<bool>& cancel) {
    // Made before the loops, so that the top target exists when entries are compared with it, and
    // so that empty folders are copied too.
    fs::create_directories(target);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        std::error_code same;
        // Copying /a into /a/b skips b here; without this the copy would descend into its own
        // output. If the comparison fails it yields false, and the folder is copied.
        if (!IsRealFolder(entry) || fs::equivalent(entry.path(), root, same)) continue;
        if (cancel) return;
        CopyTree(entry.path(), target / entry.path().filename(), root, cancel);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!IsRealFile(entry)) continue;
        // Cancelling leaves what is already copied in place, and a file being copied is finished
        // first. The calling levels see the flag at their own next entry.
        if (cancel) return;
        fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
}

} // namespace

void DiskUtils2::CopyFilesRecursively(const fs::path& source, const fs::path& target, const std::atomic<bool>& cancel) {
    fs::create_directories(target);
    CopyTree(source, target, target, cancel);
}

std::int64_t DiskUtils2::GetDirectorySize(const fs::path& folder) {
    std::int64_t total = 0;
    std::error_code error;
    // An error while opening or advancing ends the walk, and the sum so far is returned.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsRealFile(*it)) continue;
        std::error_code sizeError;
        const auto size = it->file_size(sizeError);
        if (!sizeError) total += static_cast<std::int64_t>(size);
    }
    return total;
}
