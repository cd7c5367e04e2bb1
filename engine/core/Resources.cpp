/*
 * Maps relative names onto files below a root folder and reads them whole. Lookups through
 * Resources pass the purely textual check of IsContainedPath and then need a regular file, while
 * ResolveInside also follows symbolic links before it compares. Failure comes back as an empty
 * optional; only ResolveOrReport and ReportMissingLoader write to the log.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace Engine {

bool IsContainedPath(std::string_view relative) {
    // A NUL is refused because system calls take C strings and would stop at it, opening another
    // file than the one checked.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    const std::filesystem::path path(relative);
    if (path.has_root_path()) return false;
    for (const auto& part : path) {
        // Whole components are compared: "a..b" passes, while "a/../b" is refused even though it
        // would lead back inside.
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder, std::string_view relative) {
    if (!IsContainedPath(relative)) return std::nullopt;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
    if (error) return std::nullopt;
    std::filesystem::path target = std::filesystem::weakly_canonical(root / std::filesystem::path(relative), error);
    if (error) return std::nullopt;
    // Compared by components, so that a sibling folder whose name starts with the folder's is not inside it.
    const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    // The root must be used up and the target must have something left: for root /a/b, the target
    // /a/b/x passes, while /a/c and /a/b itself do not.
    if (rootEnd != root.end() || targetAt == target.end()) return std::nullopt;
    return target;
}

std::filesystem::path Resources::DefaultRoot() {
    if (const char* configured = std::getenv("STORYSHELF_ASSETS"); configured && *configured)
        return std::filesystem::path(configured);
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "assets";
    // A program at /opt/app/bin/game gives /opt/app/assets. When the link cannot be read, the
    // relative "assets" above depends on the working directory.
    return program.parent_path().parent_path() / "assets";
}

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view relative) const {
    if (!IsContainedPath(relative)) return std::nullopt;
    auto file = root_ / std::filesystem::path(relative);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> Resources::ResolveOrReport(std::string_view relative,
                                                                std::span<const std::string> extensions) const {
    auto file = Resolve(relative);
    // The name as given wins, then the extensions in their registered order: with {".wav",
    // ".ogg"}, "hit" finds hit.wav ahead of hit.ogg.
    for (std::size_t i = 0; !file && i < extensions.size(); ++i)
        file = Resolve(std::string(relative) + extensions[i]);
    if (!file) Log::Error("resource not found: {}", relative);
    return file;
}

void Resources::ReportMissingLoader(std::string_view relative) {
    Log::Error("no loader for the kind of resource asked for: {}", relative);
}

std::optional<std::vector<std::uint8_t>> Resources::ReadBytes(std::string_view relative) const {
    const auto file = Resolve(relative);
    if (!file) return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::optional<std::string> Resources::ReadText(std::string_view relative) const {
    const auto file = Resolve(relative);
    if (!file) return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace Engine
