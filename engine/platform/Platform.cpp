#include "engine/platform/Platform.h"

#include <cstdlib>
#include <sys/statvfs.h>

namespace Engine {
namespace {

std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/') return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / fallback;
}

} // namespace

std::filesystem::path UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "storyshelf";
}

std::filesystem::path UserCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache") / "storyshelf";
}

std::optional<std::uint64_t> Platform::FreeSpace(const std::filesystem::path& folder) const {
    struct statvfs info{};
    if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::vector<PermissionReply> Platform::RequestPermissions(const std::vector<std::string>& permissions) {
    std::vector<PermissionReply> replies;
    replies.reserve(permissions.size());
    for (const auto& permission : permissions)
        replies.push_back(PermissionReply{permission, true});
    return replies;
}

} // namespace Engine
