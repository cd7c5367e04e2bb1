#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>

namespace Engine {

// Replaces a file so that a kill, a power cut or a full disk at any moment leaves either the old content or the new
// one whole, never a mix: the bytes go to a temporary file beside the target, which is synced, closed and renamed
// over it, and then the folder is synced so that the rename itself survives. The folder is made when missing.
class AtomicFile {
public:
    // The steps of a replacement, in order.
    enum class Step { MakeFolder, Open, Write, Sync, Close, Rename, SyncFolder };

    // Owner read and write only: the files that matter hold keys of the user.
    static constexpr std::filesystem::perms PRIVATE_MODE =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

    // Throws std::filesystem::filesystem_error naming the step that failed. Up to Rename the old file is untouched
    // and the temporary is removed; a failure of SyncFolder leaves the new content in place but unconfirmed.
    static void Replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        std::filesystem::perms mode = PRIVATE_MODE);

    // The name of the temporary file that a replacement of `path` writes first.
    [[nodiscard]] static std::filesystem::path TemporaryPath(const std::filesystem::path& path);

    // A test seam: while one lives, each step asks it first and fails with the error it returns, as the system
    // would. A failing Write stores half of the bytes before it fails, as a disk that fills up does. One at a time,
    // on the thread that replaces files.
    class FaultInjection {
    public:
        using Decide = std::function<std::error_code(Step)>;
        explicit FaultInjection(Decide decide);
        ~FaultInjection();
        FaultInjection(const FaultInjection&) = delete;
        FaultInjection& operator=(const FaultInjection&) = delete;

    private:
        Decide decide_;
    };
};

} // namespace Engine
