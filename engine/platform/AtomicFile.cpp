/*
 * Carries out the whole-file replacement as a fixed run of system calls, each turned into an error
 * code and, on failure, into an exception by Fail. A Temporary owns the descriptor and the
 * temporary name, so an exception between opening and renaming cleans both up as the stack
 * unwinds. Before each step Replace asks Injected, which consults the pointer set by a living
 * FaultInjection; an error from there takes the place of the step's own result.
 */
#include "engine/platform/AtomicFile.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

using Step = AtomicFile::Step;

const AtomicFile::FaultInjection::Decide* injected = nullptr;

// Indexed by the numeric value of Step, so the order here must match the enum.
constexpr std::array<const char*, 7> STEP_NAMES{
    "cannot make the folder", "cannot open a temporary file", "cannot write",           "cannot sync",
    "cannot close",           "cannot rename into place",     "cannot sync the folder",
};

std::error_code Injected(Step step) {
    return injected ? (*injected)(step) : std::error_code();
}

// Must run straight after the failed call, since a later library call may overwrite errno.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

[[noreturn]] void Fail(Step step, const std::filesystem::path& path, std::error_code error) {
    throw std::filesystem::filesystem_error(STEP_NAMES[static_cast<std::size_t>(step)], path, error);
}

// Writes everything, resuming after interruptions and short writes.
std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // Drops what was accepted: if 4 of 10 bytes went out, the next round offers the remaining
        // 6.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    std::error_code error;
    // The error is read before the close below, which could change errno.
    if (::fsync(fd) != 0) error = LastError();
    ::close(fd);
    return error;
}

// The temporary file while it is being written: closed and removed unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(std::filesystem::path path) : path_(std::move(path)) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    std::error_code Open(std::filesystem::perms mode) {
        // No following of a link planted under the temporary name; a stale temporary of a killed save is reused.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd_ < 0) return LastError();
        // The mode given to open applies only to a file it creates and is narrowed by the umask; a
        // reused temporary would keep its old mode.
        if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) return LastError();
        return {};
    }
    [[nodiscard]] int Fd() const { return fd_; }
    std::error_code Close() {
        const int fd = fd_;
        // Forgotten before closing, so that the destructor never closes the same number again,
        // even when close reports an error.
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code() : LastError();
    }
    std::error_code RenameTo(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return LastError();
        // From here the destructor must not unlink: the temporary name is no longer this object's.
        renamed_ = true;
        return {};
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

} // namespace

// Appends to the name itself, so "saves/a.dat" gives "saves/a.dat.tmp". Staying in the same folder
// lets rename replace the target in one move.
std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

void AtomicFile::Replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::filesystem::perms mode) {
    // A bare file name has no parent; the current folder stands in, as SyncFolder needs something
    // to open.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error = Injected(Step::MakeFolder);
    if (!error) std::filesystem::create_directories(folder, error);
    if (error) Fail(Step::MakeFolder, folder, error);

    Temporary temporary(TemporaryPath(path));
    error = Injected(Step::Open);
    if (!error) error = temporary.Open(mode);
    if (error) Fail(Step::Open, path, error);

    // An injected failure stores half of the bytes first, as a disk that fills up does.
    const std::error_code refused = Injected(Step::Write);
    // With 5 bytes, an injected failure writes the first 2.
    error = WriteAll(temporary.Fd(), refused ? bytes.first(bytes.size() / 2) : bytes);
    if (refused) error = refused;
    if (error) Fail(Step::Write, path, error);

    error = Injected(Step::Sync);
    if (!error && ::fsync(temporary.Fd()) != 0) error = LastError();
    if (error) Fail(Step::Sync, path, error);

    // An injected failure skips the real close, which leaves the descriptor to the destructor.
    error = Injected(Step::Close);
    if (!error) error = temporary.Close();
    if (error) Fail(Step::Close, path, error);

    error = Injected(Step::Rename);
    if (!error) error = temporary.RenameTo(path);
    if (error) Fail(Step::Rename, path, error);

    error = Injected(Step::SyncFolder);
    if (!error) error = SyncFolder(folder);
    if (error) Fail(Step::SyncFolder, folder, error);
}

// The pointer refers to the member, not the moved-from parameter; as the object cannot be copied,
// it holds until the destructor clears it.
AtomicFile::FaultInjection::FaultInjection(Decide decide) : decide_(std::move(decide)) {
    injected = &decide_;
}

AtomicFile::FaultInjection::~FaultInjection() {
    injected = nullptr;
}

} // namespace Engine
