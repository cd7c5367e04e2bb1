/*
 * Opens a zip archive held in memory and reads single members out of it. Open hands the archive to
 * a bundle only once libzip has accepted the bytes, so the other methods use the zip handle
 * without checking it. Read returns a whole member or nothing.
 */
#include "player/assets/AssetBundle.h"

#include <string>
#include <zip.h>

namespace BookPlayer {

struct AssetBundle::Archive {
    std::vector<std::uint8_t> bytes;
    zip_t* zip = nullptr;

    // Runs before the fields are destroyed, so the zip handle is gone before the buffer it reads
    // from.
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

AssetBundle::AssetBundle(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {
}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::Open(std::vector<std::uint8_t> bytes, std::string* why) {
    auto archive = std::make_unique<Archive>();
    archive->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the archive's own buffer, which lives as long as the archive.
    zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
    if (source) {
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // A successful open takes the source over; after a failed one it is still ours to free.
        if (!archive->zip) zip_source_free(source);
    }
    if (!archive->zip) {
        if (why) *why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(archive)));
}

bool AssetBundle::Contains(std::string_view name) const {
    return zip_name_locate(archive_->zip, std::string(name).c_str(), 0) >= 0;
}

std::optional<std::vector<std::uint8_t>> AssetBundle::Read(std::string_view name) const {
    const std::string member(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known, as the buffer is allocated from it.
    if (zip_stat(archive_->zip, member.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
        return std::nullopt;
    if (stat.size > MAX_MEMBER_BYTES) return std::nullopt;
    zip_file_t* file = zip_fopen(archive_->zip, member.c_str(), 0);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(stat.size);
    const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
    // A member that inflates to other than its recorded size is damaged (its checksum is checked at the end).
    std::uint8_t extra = 0;
    // The one-byte read past the end must give 0: further data gives 1 and an error gives -1, and
    // both refuse the member.
    const bool whole = read == static_cast<zip_int64_t>(bytes.size()) && zip_fread(file, &extra, 1) == 0;
    const bool closed = zip_fclose(file) == 0;
    if (!whole || !closed) return std::nullopt;
    return bytes;
}

} // namespace BookPlayer
