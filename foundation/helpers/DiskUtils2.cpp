#include "foundation/helpers/DiskUtils2.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

enum class Measure { Available, Total };

const Engine::Platform& CurrentPlatform() {
    return Engine::Runtime::Current().GetPlatform();
}

// Bytes of the volume, or -1 with the system's reason in `why`.
std::int64_t VolumeBytes(const fs::path& path, Measure measure, std::string& why) {
    struct statvfs volume{};
    if (::statvfs(path.c_str(), &volume) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    const auto blocks = measure == Measure::Available ? volume.f_bavail : volume.f_blocks;
    return static_cast<std::int64_t>(blocks) * static_cast<std::int64_t>(volume.f_frsize);
}

bool IsRealFolder(const fs::directory_entry& entry) {
    return entry.is_directory() && !entry.is_symlink();
}

bool IsRealFile(const fs::directory_entry& entry) {
    return entry.is_regular_file() && !entry.is_symlink();
}

} // namespace

std::int64_t DiskUtils2::GetFreeDiskSpace(std::string_view path) {
    std::string why;
    const fs::path volume = path.empty() ? CurrentPlatform().DataFolder() : fs::path(path);
    const std::int64_t bytes = VolumeBytes(volume, Measure::Available, why);
    if (bytes < 0) Engine::Log::Error("DiskUtil: Error occured while trying to get available disk space\n{}", why);
    return bytes;
}

std::int64_t DiskUtils2::GetTotalDiskSpace() {
    std::string why;
    const std::int64_t bytes = VolumeBytes(CurrentPlatform().DataFolder(), Measure::Total, why);
    if (bytes < 0) Engine::Log::Error("DiskUtil: Error occured while trying to get total disk space\n{}", why);
    return bytes;
}

std::vector<std::string> DiskUtils2::GetFilesPaths() {
    const Engine::Platform& platform = CurrentPlatform();
    const std::string fallback = platform.DataFolder().string();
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
    if (paths.empty()) return {fallback};
    return paths;
}

int DiskUtils2::GetAndroidVersion() {
    return CurrentPlatform().Device().apiLevel;
}

namespace {

// `root` is the top target: a target inside the source is not copied into itself.
void CopyTree(const fs::path& source, const fs::path& target, const fs::path& root, const std::atomic<bool>& cancel) {
    fs::create_directories(target);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        std::error_code same;
        if (!IsRealFolder(entry) || fs::equivalent(entry.path(), root, same)) continue;
        if (cancel) return;
        CopyTree(entry.path(), target / entry.path().filename(), root, cancel);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!IsRealFile(entry)) continue;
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
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsRealFile(*it)) continue;
        std::error_code sizeError;
        const auto size = it->file_size(sizeError);
        if (!sizeError) total += static_cast<std::int64_t>(size);
    }
    return total;
}
