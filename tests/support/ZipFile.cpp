/*
 * Makes zip archives for tests through libzip, and reduces both an entry list and an unpacked
 * folder to a map from name to bytes, so that the two can be compared. Archives that libzip would
 * not write itself come from a second step: WriteZip closes a proper archive, then DeclareSize
 * patches its header bytes on disk. Failures to build or patch an archive are thrown, while a
 * difference between trees comes back as an assertion result.
 */
#include "support/ZipFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

namespace Testing {
namespace {

constexpr int UNIX_MODE_SHIFT = 16;

// Takes over the archive on failure: discarding it drops the unsaved changes and frees the handle,
// so callers need no cleanup of their own. The reason is copied first because its text belongs to
// the archive.
void Require(bool ok, zip_t* archive, const char* what) {
    if (ok) return;
    const std::string reason = archive != nullptr ? zip_strerror(archive) : "";
    if (archive != nullptr) zip_discard(archive);
    throw std::runtime_error(std::string("test zip: ") + what + ": " + reason);
}

// Zip numbers are little-endian, so the highest byte is taken first: 50 4b 01 02 becomes
// 0x02014b50. at() throws when the offset runs past the end.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8U) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8U));
}

void Write32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFFU);
}

} // namespace

void DeclareSize(const std::filesystem::path& path, const std::string& name, std::uint32_t size) {
    constexpr std::uint32_t CENTRAL_SIGNATURE = 0x02014b50;
    constexpr std::size_t CENTRAL_HEADER = 46;
    constexpr std::size_t CENTRAL_SIZE_AT = 24;
    constexpr std::size_t LOCAL_SIZE_AT = 22;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes = std::move(all).str();
    }
    bool found = false;
    // Looks for central headers byte by byte; the bound keeps the fixed 46 bytes of a candidate
    // inside the data.
    for (std::size_t at = 0; at + CENTRAL_HEADER <= bytes.size(); ++at) {
        if (Read32(bytes, at) != CENTRAL_SIGNATURE) continue;
        const std::size_t nameLength = Read16(bytes, at + 28);
        // compare shortens a range that passes the end, so the declared name length must match as
        // well.
        if (bytes.compare(at + CENTRAL_HEADER, nameLength, name) != 0 || nameLength != name.size()) continue;
        Write32(bytes, at + CENTRAL_SIZE_AT, size);
        // The central header holds the offset of the entry's local header at byte 42; both copies
        // of the size have to agree.
        Write32(bytes, Read32(bytes, at + 42) + LOCAL_SIZE_AT, size);
        found = true;
    }
    if (!found) throw std::runtime_error("test zip: no entry " + name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries, bool compress) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    Require(archive != nullptr, nullptr, "open");
    for (const auto& entry : entries) {
        zip_int64_t index = 0;
        if (entry.name.ends_with('/')) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
            Require(index >= 0, archive, "folder");
            continue;
        }
        // The bytes are read when the archive is closed; the entries outlive this call.
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        Require(source != nullptr, archive, "source");
        index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // libzip owns the source only once the entry is added, so a failed add must free it here,
        // before Require throws.
        if (index < 0) zip_source_free(source);
        Require(index >= 0, archive, "entry");
        const auto at = static_cast<zip_uint64_t>(index);
        Require(zip_set_file_compression(archive, at, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0, archive,
                "compression");
        if (entry.link) {
            // Unix keeps the file mode in the upper half of the attributes: 0120777 is 0xA1FF,
            // which gives 0xA1FF0000.
            const auto attributes = static_cast<zip_uint32_t>(S_IFLNK | 0777) << UNIX_MODE_SHIFT;
            Require(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, attributes) == 0, archive, "link");
        }
    }
    // Closing is what writes the archive; when it fails the handle stays open, and Require
    // discards it.
    Require(zip_close(archive) == 0, archive, "close");
}

std::map<std::string, std::string> ReadTree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    if (!std::filesystem::is_directory(folder)) return tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // Forward slashes on every platform, to match the names inside a zip.
        tree[entry.path().lexically_relative(folder).generic_string()] = std::move(bytes).str();
    }
    return tree;
}

std::map<std::string, std::string> TreeOf(const std::vector<ZipEntry>& entries) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : entries)
        if (!entry.name.ends_with('/') && !entry.link) tree[entry.name] = entry.content;
    return tree;
}

::testing::AssertionResult SameTree(const std::map<std::string, std::string>& actual,
                                    const std::map<std::string, std::string>& expected) {
    // The first pass finds missing and changed files, the second finds extra ones.
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) return ::testing::AssertionFailure() << "missing " << name;
        if (found->second != bytes)
            return ::testing::AssertionFailure()
                   << name << " differs: " << found->second.size() << " bytes, not " << bytes.size();
    }
    for (const auto& [name, bytes] : actual)
        if (!expected.contains(name)) return ::testing::AssertionFailure() << "unexpected " << name;
    return ::testing::AssertionSuccess();
}

} // namespace Testing
