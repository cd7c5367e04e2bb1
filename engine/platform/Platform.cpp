#include "engine/platform/Platform.h"

#include "engine/render/GlContext.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string_view>
#include <sys/statvfs.h>
#include <thread>

namespace Engine {
namespace {

// A processor's entry is a few dozen lines; a machine of many processors repeats it, and the name is in the first.
constexpr int MAX_CPUINFO_LINES = 200;

std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/') return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / fallback;
}

// The processor's name as the kernel gives it ("model name", else "Hardware" on ARM); empty when neither is there.
std::string ProcessorName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    for (int read = 0; read < MAX_CPUINFO_LINES && std::getline(cpuinfo, line); ++read) {
        for (const std::string_view field : {"model name", "Hardware"}) {
            if (!line.starts_with(field)) continue;
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::size_t start = line.find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

} // namespace

void Platform::DescribeMachine(DeviceInfo& info, const GlContext* context) {
    // Read once: the kernel writes out every processor's entry for each read of the file, the count too is read from
    // a file, and the device is asked for with each line that the log forwards.
    static const std::string processor = ProcessorName();
    static const int processors = static_cast<int>(std::thread::hardware_concurrency());
    info.processorType = processor;
    info.processorCount = processors;
    if (context == nullptr) return;
    info.graphicsName = context->RendererName();
    info.graphicsVendor = context->VendorName();
    info.graphicsVersion = context->VersionText();
}

std::filesystem::path UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "storyshelf";
}

std::filesystem::path UserCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache") / "storyshelf";
}

void Platform::WaitUntil(std::chrono::steady_clock::time_point until) const {
    if (frameWait_)
        frameWait_(until);
    else
        std::this_thread::sleep_until(until);
}

std::int64_t Platform::UnixTime() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int32_t Platform::UtcOffset() const {
    const std::time_t now = static_cast<std::time_t>(UnixTime());
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

std::optional<std::uint64_t> Platform::FreeSpace(const std::filesystem::path& folder) const {
    struct statvfs info{};
    if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

} // namespace Engine
