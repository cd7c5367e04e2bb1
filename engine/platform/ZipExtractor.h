#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Engine {

// The device's zip extractor. It runs on the calling thread (a pool job: it blocks for as long as unpacking takes)
// and touches no engine object, so any thread may call it.
class ZipExtractor {
public:
    enum class Failure {
        None,
        Unreadable, // the archive is missing, is no zip, or an entry fails its checksum: the archive itself is bad
        Unsafe,     // an entry would land outside the target (absolute, "..") or is a link: nothing was written
        WriteFailed // a file or folder could not be written (a full disk): the archive may well be sound
    };
    struct Result {
        Failure failure = Failure::None;
        std::string message;
        [[nodiscard]] bool Ok() const { return failure == Failure::None; }
    };
    // Whole percents of the uncompressed bytes written so far, 0 to 100, each reported once.
    using Progress = std::function<void(int percent)>;

    // Unpacks every entry below the target folder, which is made when missing. Every name is checked before the
    // first byte is written, so an unsafe archive fails whole. On any failure, what was written stays for the caller
    // to remove. Each file is flushed to the storage before a success is reported.
    static Result Extract(const std::filesystem::path& archive, const std::filesystem::path& target,
                          const Progress& progress = {});
};

} // namespace Engine
