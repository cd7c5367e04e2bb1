#pragma once

#include "engine/platform/Platform.h"

#include <chrono>
#include <deque>
#include <memory>

namespace Engine {

class GlContext;

// The platform with no display: a stepped clock, a seed, input that its owner injects, and folders under a home
// folder of its choice. Used by the tests and by the drive tool. Opening it with graphics sets LP_NUM_THREADS to 0 in
// the process's environment unless it is set already, so that Mesa's software rasteriser draws on the calling thread.
class HeadlessPlatform final : public Platform {
public:
    struct Settings {
        glm::ivec2 screenSize{320, 240};
        std::uint64_t seed = 1;
        double frameStep = 1.0 / 60.0;
        // The calendar at the first frame, UTC, and the time zone; the calendar then follows the stepped clock.
        std::int64_t unixTime = 1'709'283'600; // 2024-03-01 09:00:00 UTC
        std::int32_t utcOffset = 0;
        std::filesystem::path home; // empty: a new temporary folder
        bool graphics = true;       // an offscreen GL context of the screen's size
        int systemMemoryMb = 4096;  // what the device reports, as a tablet of that much memory would
        // The context's surface is the screen's size divided by this, at least a pixel: input, cameras and layout
        // still see the whole screen, and a run that never looks at its pixels draws fewer of them.
        int surfaceDivisor = 1;
    };

    explicit HeadlessPlatform(Settings settings);
    ~HeadlessPlatform() override;

    bool Open() override;
    void Close() override;
    double BeginFrame(bool busy) override;
    [[nodiscard]] double BackgroundSeconds() const override { return background_; }
    [[nodiscard]] double WallTime() const override;
    [[nodiscard]] std::uint64_t Seed() const override { return settings_.seed; }
    [[nodiscard]] std::int64_t UnixTime() const override;
    [[nodiscard]] std::int32_t UtcOffset() const override { return settings_.utcOffset; }
    // Moves the calendar, as a device whose clock is set would; the stepped clock runs on from there.
    void SetUnixTime(std::int64_t seconds);
    // Stands in for a device of that much memory from here on.
    void SetSystemMemory(int megabytes) { settings_.systemMemoryMb = megabytes; }
    void PollEvents(std::vector<InputEvent>& events) override;
    void Present() override;
    [[nodiscard]] glm::ivec2 ScreenSize() const override { return settings_.screenSize; }
    [[nodiscard]] ScreenOrientation Orientation() const override { return orientation_; }
    void SetOrientation(ScreenOrientation orientation) override;
    // Gives the screen a new size, as a window dragged larger or a phone turned would; the next frame reports it.
    void Resize(glm::ivec2 size);
    [[nodiscard]] DeviceInfo Device() const override;
    [[nodiscard]] bool WantsAudioDevice() const override { return false; }
    [[nodiscard]] std::filesystem::path DataFolder() const override { return home_ / "data"; }
    [[nodiscard]] std::filesystem::path CacheFolder() const override { return home_ / "cache"; }
    [[nodiscard]] std::optional<std::uint64_t> FreeSpace(const std::filesystem::path& folder) const override;
    // Free bytes to report for every folder in place of the file system's, so that a test can fill the disk.
    void SetFreeSpace(std::optional<std::uint64_t> bytes) { freeSpace_ = bytes; }
    [[nodiscard]] bool Reachable() const override { return reachable_; }
    void SetReachable(bool reachable) override { reachable_ = reachable; }
    bool OpenUrl(std::string_view url) override;

    // What a script or a test tells the app; delivered at the next frame.
    void Inject(InputEvent event) { pending_.push_back(std::move(event)); }
    // Sends the app to the background for that many seconds, as a phone does: the next frame reports the pause, no
    // frame runs while it is away, and the frame after that, whose step includes the stay, reports the return.
    void StayInBackground(double seconds);
    // Moves the wall clock on at once, as if that long had passed while the app kept running: the real-time waits
    // and the network's time-outs see it, without a test waiting for it.
    void AdvanceWallTime(double seconds) { wallAhead_ += seconds; }
    [[nodiscard]] const std::filesystem::path& Home() const { return home_; }

private:
    // The context's surface for the screen.
    [[nodiscard]] glm::ivec2 SurfaceSize() const;

    Settings settings_;
    std::unique_ptr<GlContext> context_;
    std::filesystem::path home_;
    bool ownsHome_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    bool reachable_ = true;
    std::optional<std::uint64_t> freeSpace_;
    double steppedTime_ = 0.0; // seconds of frames since the calendar was last set
    std::deque<InputEvent> pending_;
    enum class Stay : std::uint8_t { None, Leaving, Away };
    Stay stay_ = Stay::None;
    double staySeconds_ = 0.0;
    double background_ = 0.0;
    double wallAhead_ = 0.0;
    std::chrono::steady_clock::time_point openedAt_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastFrame_ = openedAt_;
};

} // namespace Engine
