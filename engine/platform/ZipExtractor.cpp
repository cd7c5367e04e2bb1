/*
 * Unpacks a zip archive into a folder, checking the whole table of entries before anything is
 * written. Open() and Plan() are shared: Inspect() stops after them and reports the declared
 * totals, while Extract() goes on to create folders and write files one by one. Plan() fixes each
 * entry's relative path and size, and WriteEntry() holds the data to that size. Failures travel
 * back as a Result with a kind and a message, and the first one ends the work.
 */
#include "engine/platform/ZipExtractor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace Engine {
namespace {

constexpr std::size_t COPY_BUFFER_SIZE = 64 * 1024;
// Archives made on Unix keep the file mode in the upper 16 bits of the external attributes.
constexpr int UNIX_MODE_SHIFT = 16;
// A path below the target that the disk can still hold whatever the target's own length: a book's names are short.
constexpr std::size_t MAX_RELATIVE_PATH = 1024;

using Failure = ZipExtractor::Failure;
using Result = ZipExtractor::Result;

// Discarding closes the archive without writing anything back, which suits one opened only for
// reading.
struct ArchiveClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryClose {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
// Covers the early returns, where an error is already being reported. WriteEntry closes the file
// itself on success, because there the result of fclose matters.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;
using Entry = std::unique_ptr<zip_file_t, EntryClose>;

// One checked entry. `relative` has no ".." and is never empty, and `size` is 0 for a folder.
struct Planned {
    zip_uint64_t index;
    std::filesystem::path relative;
    bool folder;
    zip_uint64_t size;
};

Result Fail(Failure failure, std::string message) {
    return Result{failure, std::move(message)};
}

std::string ArchiveError(zip_t* archive) {
    // The text belongs to the archive; returning a string copies it, so the message outlives the
    // handle.
    return zip_error_strerror(zip_get_error(archive));
}

// The entry's place below the target, or nothing when its name is empty, absolute or climbs out. Components are
// compared, never text prefixes; "." parts are dropped.
std::optional<std::filesystem::path> PlaceOf(std::string_view name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 0;
    // Runs once more when start equals the length, which handles a trailing slash as an empty
    // part. "a//./b/" splits into "a", "", ".", "b" and "", and gives a/b.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside. A name such as
        // "a..b" is one ordinary part and passes.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") relative /= std::string(part);
        start = end + 1;
    }
    // Names made only of dots and slashes, such as "./", leave nothing to create.
    if (relative.empty()) return std::nullopt;
    return relative;
}

bool IsLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    // The upper bits are a file mode only when the entry says it comes from Unix, so other
    // systems' attributes are not read as one.
    if (system != ZIP_OPSYS_UNIX) return false;
    // For example 0xA1FF0000 shifts down to 0xA1FF, octal 120777: a symbolic link with all
    // permissions.
    const auto mode = static_cast<mode_t>(attributes >> UNIX_MODE_SHIFT);
    return S_ISLNK(mode);
}

// A name that no folder can hold: a part longer than the disk allows, or a path too long as a whole.
bool IsTooLong(const std::filesystem::path& relative) {
    if (relative.native().size() > MAX_RELATIVE_PATH) return true;
    // NAME_MAX counts bytes, not letters, so a name in UTF-8 with accented letters reaches it
    // sooner.
    return std::ranges::any_of(relative, [](const auto& part) { return part.native().size() > NAME_MAX; });
}

// A file whose name is also a folder of another entry ("pics" and "pics/a.png") cannot be unpacked in any order.
std::optional<std::filesystem::path> FileAndFolder(const std::vector<Planned>& plan) {
    std::set<std::filesystem::path> files;
    std::set<std::filesystem::path> folders;
    for (const auto& entry : plan) {
        (entry.folder ? folders : files).insert(entry.relative);
        // Folders that are only implied count as well: "a/b/c.png" adds a/b and a. The walk ends
        // because a relative path's topmost parent is empty.
        for (auto parent = entry.relative.parent_path(); !parent.empty(); parent = parent.parent_path())
            folders.insert(parent);
    }
    for (const auto& file : files)
        if (folders.contains(file)) return file;
    return std::nullopt;
}

// Every entry's place and size, or the reason the archive may not be unpacked at all.
Result Plan(zip_t* archive, const ZipExtractor::Limits& limits, std::vector<Planned>& plan) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return Fail(Failure::Unreadable, ArchiveError(archive));
    // Checked before the loop, so an oversized table costs no work per entry.
    if (static_cast<zip_uint64_t>(count) > limits.entries)
        return Fail(Failure::TooLarge, fmt::format("{} entries, more than {}", count, limits.entries));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The name is used only when libzip marks it as present, since it is read as text just
        // below.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0)
            return Fail(Failure::Unreadable, ArchiveError(archive));
        const std::string_view name = stat.name;
        const auto place = PlaceOf(name);
        if (!place) return Fail(Failure::Unsafe, fmt::format("entry \"{}\" leaves the target folder", name));
        if (IsLink(archive, index)) return Fail(Failure::Unsafe, fmt::format("entry \"{}\" is a link", name));
        if (IsTooLong(*place))
            return Fail(Failure::Malformed, fmt::format("entry \"{:.64}...\" has a name too long", name));
        // back() is allowed here because PlaceOf has already refused an empty name. The trailing
        // slash is the only mark of a folder, and PlaceOf drops it from the path.
        const bool folder = name.back() == '/';
        if (!folder && (stat.valid & ZIP_STAT_SIZE) == 0)
            return Fail(Failure::Malformed, fmt::format("entry \"{}\" declares no size", name));
        const zip_uint64_t size = folder ? 0 : stat.size;
        if (size > limits.entryBytes)
            return Fail(Failure::TooLarge,
                        fmt::format("entry \"{}\" declares {} bytes, more than {}", name, size, limits.entryBytes));
        // Written as a subtraction because total + size could wrap round for a huge declared size.
        // total never exceeds the limit, so the difference cannot go below zero: with a limit of
        // 100 and 70 planned, an entry of 40 is more than the 30 left.
        if (size > limits.totalBytes - total)
            return Fail(Failure::TooLarge, fmt::format("the entries declare more than {} bytes", limits.totalBytes));
        total += size;
        plan.push_back(Planned{index, *place, folder, size});
    }
    // Has to wait for the full list, as the file and the folder may come in either order.
    if (const auto clash = FileAndFolder(plan))
        return Fail(Failure::Malformed, fmt::format("\"{}\" is both a file and a folder", clash->string()));
    return {};
}

// The archive opened with its consistency checked, or the reason it cannot be.
Archive Open(const std::filesystem::path& path, Result& result) {
    int code = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        // With no archive to ask, the message is built from the bare code, and the temporary error
        // must be released after its text is copied. On success `result` is left untouched.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result = Fail(Failure::Unreadable, fmt::format("{}: {}", path.string(), zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
    return archive;
}

// Turns byte counts into whole percents and reports only when the number changes. It holds the
// callback by reference, so the callback must outlive the meter.
class ProgressMeter {
public:
    ProgressMeter(const ZipExtractor::Progress& report, zip_uint64_t total) : report_(report), total_(total) {}

    void Add(zip_uint64_t bytes) {
        done_ += bytes;
        // Of 200000 bytes, the first full buffer of 65536 gives 32 percent and the second 65. A
        // total of 0, as with nothing but folders, counts as finished and avoids the division.
        const int percent = total_ == 0 ? 100 : static_cast<int>(std::min<zip_uint64_t>(100, done_ * 100 / total_));
        if (percent != last_ && report_) report_(percent);
        last_ = percent;
    }

private:
    const ZipExtractor::Progress& report_;
    zip_uint64_t total_;
    zip_uint64_t done_ = 0;
    // No percent is -1, so the first Add reports whatever it finds, even 0.
    int last_ = -1;
};

Result WriteEntry(zip_t* archive, const Planned& entry, const std::filesystem::path& path, ProgressMeter& meter) {
    Entry source(zip_fopen_index(archive, entry.index, 0));
    if (!source) return Fail(Failure::Unreadable, ArchiveError(archive));
    // The parent folder must exist by now. A file already at this path is emptied and replaced.
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) return Fail(Failure::WriteFailed, fmt::format("{}: {}", path.string(), std::strerror(errno)));
    std::vector<char> buffer(COPY_BUFFER_SIZE);
    zip_uint64_t written = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(source.get(), buffer.data(), buffer.size());
        if (read < 0) return Fail(Failure::Unreadable, zip_error_strerror(zip_file_get_error(source.get())));
        if (read == 0) break;
        const auto length = static_cast<std::size_t>(read);
        // Counted before the buffer is written, so no byte beyond the declared size reaches the
        // disk.
        written += length;
        // Inflating stops at the size the entry declared, which the limits have already passed.
        if (written > entry.size)
            return Fail(Failure::TooLarge, fmt::format("entry \"{}\" inflates beyond the {} bytes it declares",
                                                       entry.relative.string(), entry.size));
        if (std::fwrite(buffer.data(), 1, length, file.get()) != length)
            return Fail(Failure::WriteFailed, fmt::format("{}: {}", path.string(), std::strerror(errno)));
        meter.Add(length);
    }
    // An entry that ends short of what it declares is as damaged as one that runs past it.
    if (written != entry.size)
        return Fail(Failure::Malformed, fmt::format("entry \"{}\" holds {} of the {} bytes it declares",
                                                    entry.relative.string(), written, entry.size));
    // Flushed before it counts as written, so that renaming the folder later cannot publish a file that a power
    // cut would leave empty.
    const bool flushed = std::fflush(file.get()) == 0 && ::fdatasync(::fileno(file.get())) == 0;
    // release() hands the file over so that the deleter does not close it a second time. fclose
    // stands first in the condition, so the file is closed even when the flush has failed.
    if (std::fclose(file.release()) != 0 || !flushed)
        return Fail(Failure::WriteFailed, fmt::format("{}: {}", path.string(), std::strerror(errno)));
    return {};
}

} // namespace

// Writes nothing and inflates nothing: the numbers are what the entries declare. Folders count as
// entries but add no bytes, and after a failure only the result is filled in.
ZipExtractor::Survey ZipExtractor::Inspect(const std::filesystem::path& archivePath, const Limits& limits) {
    Survey survey;
    const Archive archive = Open(archivePath, survey.result);
    if (!archive) return survey;
    std::vector<Planned> plan;
    survey.result = Plan(archive.get(), limits, plan);
    if (!survey.result.Ok()) return survey;
    survey.entries = plan.size();
    for (const auto& entry : plan)
        survey.bytes += entry.size;
    return survey;
}

Result ZipExtractor::Extract(const std::filesystem::path& archivePath, const std::filesystem::path& target,
                             const Progress& progress, const Limits& limits) {
    Result opened;
    const Archive archive = Open(archivePath, opened);
    if (!archive) return opened;
    std::vector<Planned> plan;
    // The whole plan passes before the target is created, so an archive refused here leaves the
    // disk as it was.
    if (Result planned = Plan(archive.get(), limits, plan); !planned.Ok()) return planned;

    zip_uint64_t total = 0;
    for (const auto& entry : plan)
        total += entry.size;
    ProgressMeter meter(progress, total);
    // Reports the starting percent before any file is written: 0, or 100 when there are no bytes
    // to unpack.
    meter.Add(0);

    std::error_code error;
    std::filesystem::create_directories(target, error);
    if (error) return Fail(Failure::WriteFailed, fmt::format("{}: {}", target.string(), error.message()));
    for (const auto& entry : plan) {
        const std::filesystem::path path = target / entry.relative;
        // The parent is made for every file because an archive may list a file before its folder,
        // or never list the folder. One that already exists is no error.
        std::filesystem::create_directories(entry.folder ? path : path.parent_path(), error);
        if (error) return Fail(Failure::WriteFailed, fmt::format("{}: {}", path.string(), error.message()));
        if (entry.folder) continue;
        // The first failure ends the unpacking. Files written before it stay in the target, as
        // nothing is removed here.
        if (Result written = WriteEntry(archive.get(), entry, path, meter); !written.Ok()) return written;
    }
    return {};
}

} // namespace Engine
