#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace Engine {

// What one archive may hold. Every bound is checked against what the archive declares before anything is written,
// and again against what is actually inflated while writing.
struct ZipLimits {
    std::uint64_t entryBytes = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t totalBytes = std::numeric_limits<std::uint64_t>::max();
    std::size_t entries = std::numeric_limits<std::size_t>::max();
};

// The device's zip extractor. It runs on the calling thread (a pool job: it blocks for as long as unpacking takes)
// and touches no engine object, so any thread may call it.
class ZipExtractor {
public:
    enum class Failure {
        None,
        Unreadable, // the archive is missing, is no zip, or an entry fails its checksum: the archive itself is bad
        Unsafe,     // an entry would land outside the target (absolute, "..") or is a link: nothing was written
        Malformed,  // names that no folder can hold: a file that is also a folder, a name too long for the disk
        TooLarge,   // more than the limits, declared or inflated, or an entry that inflates beyond what it declares
        WriteFailed // a file or folder could not be written (a full disk): the archive may well be sound
    };
    using Limits = ZipLimits;
    struct Result {
        Failure failure = Failure::None;
        std::string message;
        [[nodiscard]] bool Ok() const { return failure == Failure::None; }
    };
    // Whole percents of the uncompressed bytes written so far, 0 to 100, each reported once.
    using Progress = std::function<void(int percent)>;

    // What the archive says it holds, checked as Extract checks it, without writing anything.
    struct Survey {
        Result result;
        std::uint64_t bytes = 0; // uncompressed, every file together
        std::size_t entries = 0;
    };
    static Survey Inspect(const std::filesystem::path& archive, const Limits& limits = {});

    // Unpacks every entry below the target folder, which is made when missing. Every name and declared size is
    // checked before the first byte is written, so an unsafe, malformed or oversized archive fails whole; an entry
    // that inflates beyond its declared size is cut off there and fails the archive. On any failure, what was
    // written stays for the caller to remove. Each file is flushed to the storage before a success is reported.
    static Result Extract(const std::filesystem::path& archive, const std::filesystem::path& target,
                          const Progress& progress = {}, const Limits& limits = {});
};

} // namespace Engine
