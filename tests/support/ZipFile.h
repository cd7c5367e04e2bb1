#pragma once

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Testing {

struct ZipEntry {
    std::string name; // a name ending in "/" is a folder
    std::string content;
    bool link = false; // a symbolic link to `content`
};

// Writes a zip archive of the entries, in order; stored without compression unless asked, so that sizes are known.
void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries, bool compress = false);

// Rewrites the uncompressed size that the archive declares for the named entry, in its local and central headers,
// leaving its data as it is: an archive that lies about what it holds.
void DeclareSize(const std::filesystem::path& path, const std::string& name, std::uint32_t size);

// Every regular file below the folder by its relative path, with its bytes; the form in which tests compare an
// unpacked book with its archive.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& folder);
// The same of the entries that are files.
std::map<std::string, std::string> TreeOf(const std::vector<ZipEntry>& entries);
// Whether two trees hold the same files with the same bytes; a failure names the first file that differs, not the
// bytes (which may be megabytes).
::testing::AssertionResult SameTree(const std::map<std::string, std::string>& actual,
                                    const std::map<std::string, std::string>& expected);

} // namespace Testing
