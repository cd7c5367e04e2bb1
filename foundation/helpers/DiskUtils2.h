#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Storage queries of the device. Main thread only, with a running engine.
class DiskUtils2 {
public:
    DiskUtils2() = delete;

    // The API level below which the device has no list of external files folders.
    static constexpr int FILES_FOLDERS_API_LEVEL = 18;

    // Free bytes for the app on the volume of the path (the persistent data folder for an empty path); -1, with an
    // error line, when the volume cannot be asked.
    static std::int64_t GetFreeDiskSpace(std::string_view path = {});
    // Total bytes of the volume of the persistent data folder; -1, with an error line, on failure.
    static std::int64_t GetTotalDiskSpace();
    // The app's files folders as absolute paths, built-in storage first; the persistent data folder alone when the
    // device lists none.
    static std::vector<std::string> GetFilesPaths();
    static int GetAndroidVersion();

    // Copies the tree below `source` into `target` (made when missing), overwriting files, and stops as soon as
    // `cancel` is set. Links are not followed, so nothing outside the tree is copied. Throws
    // std::filesystem::filesystem_error when a folder cannot be read or a file not written.
    static void CopyFilesRecursively(const std::filesystem::path& source, const std::filesystem::path& target,
                                     const std::atomic<bool>& cancel);
    // The bytes of every file below the folder, links not followed; 0 for a folder that cannot be read.
    static std::int64_t GetDirectorySize(const std::filesystem::path& folder);
};
